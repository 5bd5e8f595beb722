// The standard editor's tabs, its list of groups and sizes and its editing pane.
#include "app/catalog/StandardEditorModal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/catalog/standardEditorForms.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/rowLists.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/currencyFormat.h"

namespace tevro {

namespace {

// Both views point at string literals, so entries can be copied and returned without owning any
// text.
struct AddType {
    std::string_view targetType;
    std::string_view textKey;
};

// One tab can hold several target types, and each needs its own add button, shown in the order
// given here. A tab not named in the tests gets the last list, which serves "diyMaterial".
std::vector<AddType> addTypesOf(std::string_view tab) {
    if (tab == "lumber") {
        return {{"lumber", "catalog.addLumberGroup"}};
    }
    if (tab == "board") {
        return {{"board", "catalog.addBoardGroup"}};
    }
    if (tab == "cylinder") {
        return {{"cylinder", "catalog.addCylinderGroup"}, {"roundBoard", "catalog.addRoundBoardGroup"}};
    }
    return {{"tube", "catalog.addTubeGroup"},
            {"waveBoard", "catalog.addWaveBoardGroup"},
            {"wireMesh", "catalog.addWireMeshGroup"},
            {"steelProfile", "catalog.addSteelProfileGroup"}};
}


// A list row whose delete button shows only while the row is hovered or the
// button has keyboard focus.
class EditorListRow : public QWidget {
  public:
    // The indent sets the level in the list: rebuildList passes 4 for a group and 24 for the sizes
    // below it. A selected row is fixed as such when made; changing the selection means rebuilding
    // the list.
    EditorListRow(bool selected, int indentPx, QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(uiPx(26));
        row = new QHBoxLayout(this);
        row->setContentsMargins(uiPx(indentPx), 0, uiPx(4), 0);
        row->setSpacing(uiPx(6));
        if (selected) {
            // A plain child widget doesn't paint its palette's window colour by itself; without
            // this the tint set below would not show.
            setAutoFillBackground(true);
            QPalette p = palette();
            QColor tint = uiColor("accent");
            tint.setAlphaF(0.15);
            p.setColor(QPalette::Window, tint);
            setPalette(p);
            auto* bar = new QFrame(this);
            bar->setFixedWidth(uiPx(3));
            bar->setStyleSheet(QStringLiteral("background: %1;").arg(uiColor("accent").name()));
            row->addWidget(bar);
        }
    }
    // Call it after adding the labels, since the button is appended at the end of the layout. Rows
    // of a read-only set never get one, which is why the other methods test remove for null.
    QToolButton* addDelete(const QString& tip) {
        remove = new QToolButton(this);
        remove->setObjectName("editorRowDelete");
        remove->setAutoRaise(true);
        remove->setToolTip(tip);
        remove->setAccessibleName(tip);
        // Reached with the Tab key but not focused by a mouse click, so a click doesn't leave the
        // cross standing after the pointer has moved away.
        remove->setFocusPolicy(Qt::TabFocus);
        // Focus events go to the button and not to the row, so the row has to watch the button to
        // react to them.
        remove->installEventFilter(this);
        row->addWidget(remove);
        showDelete(false);
        return remove;
    }
    // The button's text is the only record of the state, so this must compare with the same
    // character that showDelete sets.
    bool deleteShown() const { return remove && remove->text() == QString::fromUtf8("×"); }
    std::function<void()> onClick;
    QHBoxLayout* row = nullptr;
    QToolButton* remove = nullptr;

  protected:
    void enterEvent(QEnterEvent*) override { showDelete(true); }
    void leaveEvent(QEvent*) override { showDelete(remove && remove->hasFocus()); }
    // Presses on the plain labels pass up to the row, while the delete button keeps its own. The
    // handler usually rebuilds the list this row belongs to, so nothing of the row may be used
    // after the call.
    void mousePressEvent(QMouseEvent*) override {
        if (onClick) {
            onClick();
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == remove && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            // Losing focus keeps the cross while the pointer is still over the row, just as
            // leaving with the pointer keeps it while the button has focus.
            showDelete(event->type() == QEvent::FocusIn || underMouse());
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    // Kept in the layout and focusable while blank, so the row does not jump.
    void showDelete(bool shown) {
        if (remove) {
            remove->setText(shown ? QString::fromUtf8("×") : QStringLiteral(" "));
        }
    }
};

// Plain text is forced because group names are typed by the user: a name such as "<b>A</b>" must
// appear as written and not as markup. The fixed-width variant lines up the digits of sizes in
// neighbouring rows.
QLabel* rowLabel(const QString& text, QWidget* parent, bool fixedWidth = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = uiFont(12);
    if (fixedWidth) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
    }
    label->setFont(font);
    return label;
}

}  // namespace

void StandardEditorModal::rebuildAll() {
    rebuildTabs();
    rebuildList();
    rebuildPane();
}

QWidget* StandardEditorModal::groupRow(const std::string& key) const {
    return _list->findChild<QWidget*>(QString::fromStdString("editorGroup:" + key));
}

// rebuildList makes size rows only for the expanded group, so a size can be in the set without
// having a row here.
QWidget* StandardEditorModal::sizeRow(const std::string& id) const {
    return _list->findChild<QWidget*>(QString::fromStdString("editorSize:" + id));
}

QPushButton* StandardEditorModal::addButton(const std::string& targetType) const {
    return _addButtons->findChild<QPushButton*>(QString::fromStdString("editorAdd:" + targetType));
}

// Also sets the window title and the notice, which depend on the set and not on the tab. An
// editable set named A gives "title / A"; a read-only one gets a bracketed note after that.
void StandardEditorModal::rebuildTabs() {
    const StandardSetPtr s = set();
    QString title = uiText("catalog.editorWindowTitle");
    if (s) {
        title += QStringLiteral(" / ") + QString::fromStdString(s->name);
        if (!s->editable) {
            title += QStringLiteral(" (%1)").arg(uiText("catalog.editorPresetReadOnly"));
        }
    }
    _modal->setTitle(title);
    _notice->setVisible(isReadOnly());
    _notice->setText(uiText("catalog.editorPresetReadOnlyLine1") + " " + uiText("catalog.editorPresetReadOnlyLine2"));
    for (QPushButton* tab : _tabRow->findChildren<QPushButton*>()) {
        // The buttons aren't in an exclusive group, so each is set by hand. setChecked doesn't
        // emit clicked, so this can't lead back into chooseTab.
        tab->setChecked(tab->objectName() == QString::fromStdString("editorTab:" + _tab));
    }
}

// Draws the whole list from _tab, _expanded and _selection, so callers set those first. The
// footer's count, duplicate button and add buttons are refreshed here too, as they depend on the
// same state.
void StandardEditorModal::rebuildList() {
    // This often runs inside the click of a row or add button that is being cleared, so those
    // widgets must not be destroyed on the spot.
    clearRowsLater(_listColumn);
    const bool readOnly = isReadOnly();
    const std::vector<StandardGroup> all = groups();
    if (all.empty()) {
        QString text = uiText("catalog.editorNoGroupsInCategory");
        if (!readOnly) {
            text += " " + uiText("catalog.editorNoGroupsStartHint");
        }
        auto* empty = new QLabel(text, _list);
        empty->setWordWrap(true);
        empty->setObjectName("editorNoGroups");
        _listColumn->addWidget(empty);
    }
    for (const StandardGroup& g : all) {
        // One key at most is held, so opening a group closes the one before it. An empty optional
        // equals no key, which leaves all groups closed.
        const bool expanded = _expanded == g.key;
        const bool selected = _selection.kind == StandardEditorSelection::Kind::Group && _selection.key == g.key;
        auto* row = new EditorListRow(selected, 4, _list);
        row->setObjectName(QString::fromStdString("editorGroup:" + g.key));
        row->row->addWidget(rowLabel(expanded ? QString::fromUtf8("▾") : QString::fromUtf8("▸"), row));
        auto* name = rowLabel(QString::fromStdString(editorGroupLabel(g.name)), row);
        // Ignoring the label's natural width lets a long name be cut off; otherwise it would widen
        // the row beyond the fixed list, which has no horizontal scroll bar.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->row->addWidget(name, 1);
        row->row->addWidget(rowLabel(uiText("catalog.editorSizeCountTpl", {{"count", g.standards.size()}}), row));
        // The handlers run long after the local list of groups is gone, so they capture a copy of
        // the key and not a reference to the group.
        const std::string key = g.key;
        row->onClick = [this, key] { selectGroup(key); };
        if (!readOnly) {
            QToolButton* remove = row->addDelete(uiText("catalog.editorGroupDeleteTipTpl", {{"name", editorGroupLabel(g.name)}}));
            connect(remove, &QToolButton::clicked, this, [this, key] { askDeleteGroup(key); });
        }
        _listColumn->addWidget(row);
        if (!expanded) {
            continue;
        }
        for (const Standard& s : g.standards) {
            const bool picked = _selection.kind == StandardEditorSelection::Kind::Size && _selection.key == s.id;
            auto* size = new EditorListRow(picked, 24, _list);
            size->setObjectName(QString::fromStdString("editorSize:" + s.id));
            auto* label = rowLabel(QString::fromStdString(standardSizeLabel(s.size, s.targetType)), size, true);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            size->row->addWidget(label, 1);
            // A missing price and a price of zero both leave the column blank.
            if (s.unitPrice && *s.unitPrice > 0) {
                size->row->addWidget(rowLabel(QString::fromStdString(formatCurrency(*s.unitPrice)), size));
            }
            const std::string id = s.id;
            size->onClick = [this, id] { selectSize(id); };
            if (!readOnly) {
                QToolButton* remove = size->addDelete(uiText("catalog.editorSizeDeleteTip"));
                connect(remove, &QToolButton::clicked, this, [this, id] { askDeleteSize(id); });
            }
            _listColumn->addWidget(size);
        }
        // Reached for the expanded group alone, so the add row stands directly under the sizes it
        // extends.
        if (!readOnly) {
            auto* add = new QPushButton(uiText("catalog.editorAddSizeRow"), _list);
            add->setObjectName(QString::fromStdString("editorAddSize:" + g.key));
            add->setFlat(true);
            add->setIcon(mdiButtonIcon("plus", uiPx(14), {uiColor("fg-secondary"), {}, {}}));
            add->setStyleSheet(QStringLiteral("text-align: left; padding-left: %1px;").arg(uiPx(24)));
            connect(add, &QPushButton::clicked, this, [this, key] { addSize(key); });
            _listColumn->addWidget(add);
        }
    }
    _listColumn->addStretch(1);
    _groupCount->setText(uiText("catalog.editorGroupCountTpl", {{"count", all.size()}}));
    // Duplicating works on one size, so the button stays off while a group or nothing is selected.
    _duplicate->setEnabled(!readOnly && _selection.kind == StandardEditorSelection::Kind::Size);
    // The add buttons are remade because the target types on offer change with the tab.
    clearRowsLater(_addButtons->layout());
    _addButtons->setVisible(!readOnly);
    if (!readOnly) {
        for (const AddType& type : addTypesOf(_tab)) {
            auto* add = new QPushButton(uiText(type.textKey), _addButtons);
            add->setObjectName(QString::fromStdString("editorAdd:" + std::string(type.targetType)));
            add->setIcon(mdiButtonIcon("plus", uiPx(14), {uiColor("fg-primary"), {}, {}}));
            const std::string target(type.targetType);
            connect(add, &QPushButton::clicked, this, [this, target] { addGroup(target); });
            _addButtons->layout()->addWidget(add);
        }
    }
}

// Shows one of three things: the group form, the size form, or hint lines when no usable selection
// exists. The forms are filled from the drafts and not from the store, so a refused entry stays
// visible along with its messages.
void StandardEditorModal::rebuildPane() {
    clearRowsLater(_paneColumn);
    // Cleared before anything else because the old forms are going away: editGroup tests
    // _groupForm before using it, and at most one of the two is set afterwards.
    _groupForm = nullptr;
    _sizeForm = nullptr;
    const bool readOnly = isReadOnly();
    auto header = [&](const QString& text, const QString& deleteTip, std::function<void()> remove) {
        auto* line = new QWidget(_pane);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel(text, line);
        title->setFont(uiFont(13, QFont::DemiBold));
        row->addWidget(title, 1);
        if (!readOnly) {
            auto* trash = new IconButton(mdiIconPath("delete-outline"), IconButton::Size::Md, line);
            trash->setObjectName("editorPaneDelete");
            trash->setToolTip(deleteTip);
            trash->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("severity-error-bg").name()));
            connect(trash, &QPushButton::clicked, this, std::move(remove));
            row->addWidget(trash);
        }
        _paneColumn->addWidget(line);
    };
    // Both are needed: the group as stored and the draft as typed. If the group has vanished from
    // the current tab, the code goes on to the hint lines.
    if (const std::optional<StandardGroup> group = selectedGroup(); group && _groupDraft) {
        const std::string key = group->key;
        header(uiText("catalog.editorGroupHeader"), uiText("catalog.editorGroupDeleteTip"),
               [this, key] { askDeleteGroup(key); });
        _groupForm = new StandardGroupForm(*group, *_groupDraft, readOnly, _groupMessages, _pane);
        _groupForm->onChange = [this](const StandardGroupFields& draft) { editGroup(draft); };
        _paneColumn->addWidget(_groupForm, 1);
        return;
    }
    if (_selection.kind == StandardEditorSelection::Kind::Size && _sizeDraft) {
        // Looked up through the draft's type and name. If that finds no group, the draft's own
        // name and gravity stand in for the group's below.
        const std::optional<StandardGroup> group = groupOfStandard(*_sizeDraft);
        const std::string id = _sizeDraft->id;
        const std::string groupName = group ? group->name : _sizeDraft->name;
        header(uiText("catalog.editorSizeHeader") + " " + QString::fromStdString(editorGroupLabel(groupName)),
               uiText("catalog.editorSizeDeleteTip"), [this, id] { askDeleteSize(id, true); });
        SizeFormContext context;
        context.groupName = groupName;
        // The first size speaks for the group, which fits editWeight giving all sizes of a group
        // the same gravity.
        context.groupSpecificGravity =
            group && !group->standards.empty() ? group->standards.front().specificGravity : _sizeDraft->specificGravity;
        const StandardSetPtr active = _sets.getActiveSet();
        context.region = active ? active->region : localeForLanguage();
        context.readOnly = readOnly;
        context.messages = _sizeMessages;
        _sizeForm = new StandardSizeForm(*_sizeDraft, context, _pane);
        // In an editable set, an accepted edit and a refused one both end in rebuildPane, so the
        // form making this call is replaced while the call is still running.
        _sizeForm->onChange = [this](const Standard& draft) { editSize(draft); };
        // Weight has its own path because it isn't stored as typed: editWeight turns it into a
        // gravity and changes the whole group, not just this size.
        _sizeForm->onWeight = [this](double typed) { editWeight(typed); };
        _sizeForm->onPriceSearch = [this](const std::string& site, const std::string& query) {
            searchPrice(site, query);
        };
        _paneColumn->addWidget(_sizeForm, 1);
        return;
    }
    // This stretch and the one after the loop share the free height equally, which centres the
    // hint lines vertically.
    _paneColumn->addStretch(1);
    for (const char* key : {"catalog.editorRightHintLine1", "catalog.editorRightHintLine2",
                            "catalog.editorRightHintLine3"}) {
        auto* line = new QLabel(uiText(key), _pane);
        line->setAlignment(Qt::AlignCenter);
        line->setObjectName("editorHint");
        _paneColumn->addWidget(line);
    }
    _paneColumn->addStretch(1);
}

}  // namespace tevro
