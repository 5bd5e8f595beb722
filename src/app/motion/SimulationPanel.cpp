/*
 * Shows the slides and their motion groups as a tree beside the object tree, with an editor for
 * the current selection underneath. Clicks, menus, drops and header buttons change the stores; the
 * panel subscribes to those stores, and sync() rebuilds the rows and picks the editor page from
 * them. Which groups are expanded and which name is being edited is kept in the panel itself, so
 * code that changes the expanded set has to call sync() on its own. Row numbers hold only until
 * the next rebuild, so ids are what is carried across store changes.
 */
#include "app/motion/SimulationPanel.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/motion/GroupDragChip.h"
#include "app/motion/MotionEmptyState.h"
#include "app/motion/MovableGroupEditor.h"
#include "app/motion/SimulationScene.h"
#include "app/motion/SimulationTreeView.h"
#include "app/motion/SlidePlayer.h"
#include "app/motion/SlideStayEditor.h"
#include "app/panels/DropdownMenu.h"
#include "app/panels/IconButton.h"
#include "app/panels/LayerPanel.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/layerTree.h"
#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

// The motion column: takes every drag, rings itself while one hovers, and
// hands drops on its free parts to the panel.
class MotionColumn : public QFrame {
  public:
    explicit MotionColumn(QWidget* parent) : QFrame(parent) {
        // The style sheet in setRing selects by this name, which keeps the border off the child
        // widgets.
        setObjectName("motionColumn");
        setAcceptDrops(true);
    }
    std::function<void(const QMimeData&, Qt::KeyboardModifiers)> onDrop;
    void setRing(bool on) {
        // Drag events come in quick succession, and setting a style sheet restyles the whole
        // column, so an unchanged ring is left alone.
        if (on == _ring) {
            return;
        }
        _ring = on;
        setStyleSheet(on ? QStringLiteral("#motionColumn { border: 2px solid %1; }")
                               .arg(uiColor("accent").name())
                         : QString());
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        setRing(true);
        // Qt sends the later move and drop events only to a widget that accepted the enter.
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent*) override {
        // Leaving for the tree inside is no leaving of the column.
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
            setRing(false);
        }
    }
    void dropEvent(QDropEvent* event) override {
        // A drop ends the drag without a leave event, so the ring has to be cleared here.
        setRing(false);
        event->acceptProposedAction();
        if (onDrop && event->mimeData()) {
            onDrop(*event->mimeData(), event->modifiers());
        }
    }

  private:
    bool _ring = false;
};

// Null for an unknown id. The result points into the store's own list, so it must be used before
// the slides change again.
const SlideRecord* slideById(const SlideStore& slides, int id) {
    for (const SlideRecord& s : slides.state().slides) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

// An empty name means the group was never named or its name was cleared; the label is then the
// translated default. Any kind other than "move" counts as a rotation.
QString defaultGroupLabel(const MovableGroupRecord& g) {
    if (!g.name.empty()) {
        return QString::fromStdString(g.name);
    }
    return uiText(g.kind == "move" ? "panel.simulation.defaultSlideName"
                                   : "panel.simulation.defaultRotateName");
}

// The label is looked up when the item is made, so a menu built anew for each opening shows the
// current language.
ContextMenuItem menuItem(const char* key, std::function<void()> onSelect, bool disabled = false,
                         bool danger = false) {
    ContextMenuItem item;
    item.label = uiText(key);
    item.onSelect = std::move(onSelect);
    item.disabled = disabled;
    item.danger = danger;
    return item;
}

ContextMenuItem menuSeparator() {
    ContextMenuItem item;
    item.separator = true;
    return item;
}

// The button shows only an icon, so the one text serves both as tooltip and as the name a screen
// reader speaks.
IconButton* columnHeaderButton(std::string_view icon, const char* tipKey, LanguageTexts& texts,
                               QWidget* parent) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Sm, parent);
    texts.tooltip(button, tipKey);
    texts.accessibleName(button, tipKey);
    return button;
}

}  // namespace

// Builds the two columns, wires the callbacks, subscribes to the stores, and only then fills the
// tree with a first sync(). The callbacks take a row number and look the row up in the current
// model.
SimulationPanel::SimulationPanel(SimulationPanelSources sources, QWidget* parent)
    : QWidget(parent), _c(sources.context), _chip(std::make_unique<GroupDragChip>()) {
    setObjectName("simulationPanel");
    // Its two columns keep their widths; the 3D view beside it gives way.
    setFixedWidth(uiPx(SIM_OBJECT_COLUMN_PX + SIM_GROUP_COLUMN_PX));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The caller may supply its own object tree; otherwise a LayerPanel is made. The setParent
    // call below makes the panel the parent even if the supplied function ignored its argument.
    _objectColumn = sources.objectTree ? sources.objectTree(this)
                                       : new LayerPanel(_c.design, {}, this);
    _objectColumn->setParent(this);
    _objectColumn->setFixedWidth(uiPx(SIM_OBJECT_COLUMN_PX));
    row->addWidget(_objectColumn);

    auto* column = new MotionColumn(this);
    // Keeps the column under its base type; the later casts back to MotionColumn are valid because
    // of this assignment.
    _motionColumn = column;
    column->setFixedWidth(uiPx(SIM_GROUP_COLUMN_PX));
    column->onDrop = [this](const QMimeData& data, Qt::KeyboardModifiers mods) {
        // Row -1 stands for no row, which dropOnRow treats as the column's free area.
        dropOnRow(-1, data, mods);
    };
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());

    _pages = new QStackedWidget(column);
    _tree = new SimulationTreeView(_pages);
    _emptyFull = new MotionEmptyState(false, _pages);
    _emptyFull->onAdd = [this](const std::string& kind) { addMotion(kind); };
    _pages->addWidget(_tree);
    _pages->addWidget(_emptyFull);
    stack->addWidget(_pages, 1);

    _editorArea = new QScrollArea(column);
    _editorArea->setObjectName("simulationEditorArea");
    _editorArea->setWidgetResizable(true);
    _editorArea->setFrameShape(QFrame::NoFrame);
    _editorArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area.
    _editors = new QStackedWidget;
    // A blank page that stands for nothing to edit; syncEditor hides the whole area while it is
    // current.
    _noEditor = new QWidget(_editors);
    _hint = _texts.text(new QLabel(_editors), "panel.simulation.targetSelectedHint");
    _hint->setWordWrap(true);
    _hint->setObjectName("muted");
    _hint->setContentsMargins(uiPx(12), uiPx(10), uiPx(12), uiPx(10));
    _hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _groupEditor = new MovableGroupEditor({_c.groups, _c.slidePlayer, _c.scene}, _editors);
    _stayEditor = new SlideStayEditor(_editors);
    // The casts give the braced list a single element type.
    for (QWidget* w : {_noEditor, static_cast<QWidget*>(_hint), static_cast<QWidget*>(_groupEditor),
                       static_cast<QWidget*>(_stayEditor)}) {
        _editors->addWidget(w);
    }
    _editorArea->setWidget(_editors);
    auto* rule = new QFrame(column);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("separator");
    stack->addWidget(rule);
    stack->addWidget(_editorArea);
    row->addWidget(column);

    _groupEditor->onUpdate = [this](const GroupPatch& patch) {
        // The patch goes to the group the editor is showing, which setGroup last gave it.
        _c.groups.updateGroup(_groupEditor->group().id, patch);
    };
    _stayEditor->onPlay = [this] {
        // The open page is read at the moment of the click, so the button acts on the current
        // page, and does nothing when no page is open.
        if (auto page = _c.groups.state().openPageKey) {
            playSlidePage(_c, *page);
        }
    };
    _stayEditor->onStop = [this] { _c.scene.stopMovablePlay(); };
    _stayEditor->onAddContinuation = [this] {
        if (auto page = _c.groups.state().openPageKey) {
            addContinuationSlide(_c, *page);
        }
    };
    _stayEditor->onAddGroup = [this](const std::string& kind) { addMotion(kind); };
    _stayEditor->onSetStaySec = [this](std::optional<double> seconds) {
        if (auto page = _c.groups.state().openPageKey) {
            // The optional is stored as it comes, so an empty one leaves the slide without a stay
            // time of its own.
            _c.slides.updateSlide(*page, [seconds](SlideRecord& s) { s.staySec = seconds; });
        }
    };

    _tree->onClick = [this](int r, SimRowPart part, Qt::KeyboardModifiers mods) {
        onRowClick(r, static_cast<int>(part), mods);
    };
    _tree->onNameDoubleClick = [this](int r) {
        const SimRow& sim = _tree->simModel()->row(r).row;
        // Only groups are renamed by double-click; a slide is renamed from its context menu.
        if (sim.kind == SimRow::Kind::Group) {
            startRenameGroup(sim.groupId);
        }
    };
    _tree->onContextMenu = [this](int r, const QPoint& at) {
        const SimRow& sim = _tree->simModel()->row(r).row;
        if (sim.kind == SimRow::Kind::Page) {
            openSlideMenu(sim.slideId, at);
        } else if (sim.kind == SimRow::Kind::Group) {
            openGroupMenu(sim.groupId, at);
        }
    };
    _tree->payloadFor = [this](int r) -> std::optional<SimTreeDragPayload> {
        const SimRow& sim = _tree->simModel()->row(r).row;
        SimTreeDragPayload payload;
        if (sim.kind == SimRow::Kind::Group) {
            payload.kind = SimTreeDragPayload::Kind::Group;
            payload.groupId = sim.groupId;
            return payload;
        }
        if (sim.kind == SimRow::Kind::Target) {
            payload.items = buildTargetDragItems(_c.groups.state().groups,
                                                 _c.design.editor.state().selectedObjectIds,
                                                 sim.objectId, sim.groupId);
            return payload;
        }
        // Pages, drop zones and the empty-state row carry no payload.
        return std::nullopt;
    };
    _tree->onRowDrag = [this](int r, bool started) {
        const SimRow& sim = _tree->simModel()->row(r).row;
        if (started && sim.kind == SimRow::Kind::Group) {
            const MovableGroupRecord* g = findGroup(_c.groups.state().groups, sim.groupId);
            _chip->show(groupLabel(sim.groupId),
                        g && g->kind == "move" ? QStringLiteral("↔") : QStringLiteral("↻"),
                        uiText("panel.simulation.dropMove"), uiText("panel.simulation.dropCopy"));
        } else {
            // Reached at the end of a drag and also when a target row starts one, since the chip
            // belongs to group drags only.
            _chip->hide();
            static_cast<MotionColumn*>(_motionColumn)->setRing(false);
        }
    };
    _tree->onDrop = [this](int r, GroupDropZone zone, const QMimeData& data,
                           Qt::KeyboardModifiers mods) {
        // The tree received this drop, so the column gets no drop event with which to clear its
        // own ring.
        static_cast<MotionColumn*>(_motionColumn)->setRing(false);
        dropOnRow(r, data, mods, static_cast<int>(zone));
    };
    _tree->onDragHover = [this](bool over) {
        // Leaving the list for the column's own parts keeps the ring (the
        // column hears that enter); leaving the column clears it.
        auto* column = static_cast<MotionColumn*>(_motionColumn);
        column->setRing(over || column->rect().contains(column->mapFromGlobal(QCursor::pos())));
    };
    _tree->onRenameCommit = [this](const QString& text) { commitRename(text); };
    _tree->onRenameCancel = [this] {
        // Escape: a group keeps its name; a slide commits an empty text, which changes nothing.
        _renamingGroup.reset();
        _renamingSlide.reset();
    };

    // Runs before the subscriptions exist, so changes it makes to the stores do not trigger a
    // rebuild each; the sync() at the end shows the result.
    adoptOrphanGroups(_c);
    _subscriptions.push_back(_c.groups.subscribe([this](const MovableGroupState&) { sync(); }));
    _subscriptions.push_back(_c.slides.subscribe([this](const SlideState&) { sync(); }));
    _subscriptions.push_back(_c.design.editor.subscribe([this](const EditorState&) { sync(); }));
    _subscriptions.push_back(
        _c.design.objects.subscribe([this](const ObjectStoreState&) { sync(); }));
    _subscriptions.push_back(_c.slidePlayer.subscribe([this](bool) { sync(); }));
    // Labels held by _texts are one thing, but the row names are computed in syncRows, so a new
    // language needs a rebuild to reach them.
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        adoptOrphanGroups(_c);
        sync();
    }));
    sync();
}

SimulationPanel::~SimulationPanel() {
    // Ends the subscriptions first, so that no store change can call sync() while the panel is
    // being taken apart.
    _subscriptions.clear();
    _menu.reset();
}

QWidget* SimulationPanel::makeHeader() {
    auto* header = new QWidget(_motionColumn);
    header->setObjectName("simulationHeader");
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(uiPx(10), uiPx(6), uiPx(6), uiPx(6));
    line->setSpacing(uiPx(4));
    _title = _texts.text(new QLabel(header), "panel.simulation.title");
    _title->setFont(uiFont(13, QFont::DemiBold));
    line->addWidget(_title);
    line->addStretch(1);
    auto* add = _texts.text(new QLabel(header), "panel.simulation.addLabel");
    add->setObjectName("muted");
    add->setFont(uiFont(11));
    line->addWidget(add);
    _addRotate = columnHeaderButton(groupKindIcon("rotate"), "panel.simulation.addRotateGroupTip",
                                    _texts, header);
    _addMove = columnHeaderButton(groupKindIcon("move"), "panel.simulation.addSlideGroupTip",
                                  _texts, header);
    line->addWidget(_addRotate);
    line->addWidget(_addMove);
    auto* bar = new QFrame(header);
    bar->setFrameShape(QFrame::VLine);
    bar->setObjectName("separator");
    line->addWidget(bar);
    auto* expand = columnHeaderButton("expand-all", "panel.layer.expandAll", _texts, header);
    auto* collapse = columnHeaderButton("collapse-all", "panel.layer.collapseAll", _texts, header);
    line->addWidget(expand);
    line->addWidget(collapse);
    connect(_addRotate, &QPushButton::clicked, this, [this] { addMotion("rotate"); });
    connect(_addMove, &QPushButton::clicked, this, [this] { addMotion("move"); });
    connect(expand, &QPushButton::clicked, this, &SimulationPanel::expandAll);
    connect(collapse, &QPushButton::clicked, this, &SimulationPanel::collapseAll);
    return header;
}

// Two things can be playing: the motion of a page, or the whole slide sequence. Either one locks
// the editors.
bool SimulationPanel::locked() const {
    return _c.groups.state().isPlaying || _c.slidePlayer.playing();
}

void SimulationPanel::expandAll() {
    for (const MovableGroupRecord& g : _c.groups.state().groups) {
        // Covers groups on closed pages too, so they appear opened when their page is shown. An id
        // already in the set changes nothing.
        _expanded.insert(g.id);
    }
    sync();
}

void SimulationPanel::collapseAll() {
    _expanded.clear();
    sync();
}

void SimulationPanel::addMotion(const std::string& kind) {
    const std::string id = addMotionGroup(_c, kind);
    // Any rebuild set off inside addMotionGroup comes before the id is in the expanded set, so
    // another sync() is needed to show the new group open.
    _expanded.insert(id);
    sync();
}

void SimulationPanel::openPage(int slideId) {
    // With no page open the optional is empty and differs from every id, so the page is opened
    // then as well.
    if (_c.groups.state().openPageKey != slideId) {
        _c.groups.setOpenPageKey(slideId);
    }
    // A selected group takes precedence over the page in syncEditor, so it must be deselected for
    // the slide's stay editor to appear.
    _c.groups.setSelectedGroupId(std::nullopt);
}

QString SimulationPanel::groupLabel(const std::string& groupId) const {
    const MovableGroupRecord* g = findGroup(_c.groups.state().groups, groupId);
    return g ? defaultGroupLabel(*g) : QString();
}

int SimulationPanel::rowOfPage(int slideId) const {
    const auto& rows = _tree->simModel()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.kind == SimRow::Kind::Page && rows[i].row.slideId == slideId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives -1 when the current list has no row for the group, even if the group itself exists in the
// store.
int SimulationPanel::rowOfGroup(const std::string& groupId) const {
    const auto& rows = _tree->simModel()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.kind == SimRow::Kind::Group && rows[i].row.groupId == groupId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Needs both ids, because one object can be a target of several groups and then has a row in each.
int SimulationPanel::rowOfTarget(const std::string& groupId, const std::string& objectId) const {
    const auto& rows = _tree->simModel()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SimRow& r = rows[i].row;
        if (r.kind == SimRow::Kind::Target && r.groupId == groupId && r.objectId == objectId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works from the stores' present state and not from what changed, which lets one function serve
// all the subscriptions.
void SimulationPanel::sync() {
    syncRows();
    syncEditor();
}

void SimulationPanel::syncRows() {
    const MovableGroupState& gs = _c.groups.state();
    const auto& slides = _c.slides.state().slides;
    // Without slides the full-size empty state replaces the tree; the rows are still rebuilt, so
    // the hidden tree keeps no old ones.
    _pages->setCurrentWidget(slides.empty() ? static_cast<QWidget*>(_emptyFull) : _tree);
    const std::vector<std::string>& selected = _c.design.editor.state().selectedObjectIds;
    std::vector<SimViewRow> rows;
    for (const SimRow& r : buildSimulationRows(gs.groups, slides, gs.openPageKey, _expanded)) {
        SimViewRow v;
        v.row = r;
        switch (r.kind) {
            case SimRow::Kind::Page: {
                const SlideRecord* slide = slideById(_c.slides, r.slideId);
                v.name = slide ? QString::fromStdString(slide->name) : QString();
                v.icon = QStringLiteral("image-outline");
                // A slide that stores base poses for its objects is marked as a continuation.
                v.continuation = slide && slide->baseObjectPoses.has_value();
                break;
            }
            case SimRow::Kind::Group: {
                const MovableGroupRecord* g = findGroup(gs.groups, r.groupId);
                v.name = groupLabel(r.groupId);
                v.icon = QString::fromUtf8(groupKindIcon(g ? g->kind : "rotate"));
                v.selected = gs.selectedGroupId == r.groupId;
                break;
            }
            case SimRow::Kind::Target: {
                const BaseModel* model = _c.design.objects.findObject(r.objectId);
                // A target whose object is no longer found shows the first 8 characters of its id:
                // "a1b2c3d4e5" becomes "a1b2c3d4", and a shorter id is shown whole.
                v.name = model ? QString::fromStdString(treeDisplayName(model->record()))
                               : QString::fromStdString(r.objectId.substr(0, 8));
                v.selected =
                    std::find(selected.begin(), selected.end(), r.objectId) != selected.end();
                break;
            }
            default: break;
        }
        rows.push_back(std::move(v));
    }
    _tree->setRows(std::move(rows));
    // The local rows were moved into the tree, so they are read back from its model.
    const auto& shown = _tree->simModel()->rows();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].row.kind == SimRow::Kind::EmptyState) {
            auto* compact = new MotionEmptyState(true);
            compact->onAdd = [this](const std::string& kind) { addMotion(kind); };
            // The view takes ownership of the widget and lays it over the row, which is why it is
            // made without a parent. It is attached after each setRows because the row's position
            // may have changed.
            _tree->setIndexWidget(_tree->simModel()->index(static_cast<int>(i)), compact);
        }
    }
}

void SimulationPanel::syncEditor() {
    const MovableGroupState& gs = _c.groups.state();
    const bool isLocked = locked();
    bool targetSelected = false;
    // One selected object that is a target of some group is enough, whichever page that group is
    // on.
    for (const std::string& id : _c.design.editor.state().selectedObjectIds) {
        if (!groupsTargetingObject(gs.groups, id).empty()) {
            targetSelected = true;
            break;
        }
    }
    const MovableGroupRecord* group =
        gs.selectedGroupId ? findGroup(gs.groups, *gs.selectedGroupId) : nullptr;
    const SlideRecord* page = gs.openPageKey ? slideById(_c.slides, *gs.openPageKey) : nullptr;
    // The order decides what wins: the hint for a selected target, then a selected group that is
    // not a root group, then the open page. With both a target object and a group selected, the
    // hint is shown and not the group editor.
    if (targetSelected) {
        _editors->setCurrentWidget(_hint);
    } else if (group && !isRootGroup(*group)) {
        _groupEditor->setGroup(*group, isLocked);
        _editors->setCurrentWidget(_groupEditor);
    } else if (page) {
        SlideStayState state;
        state.isPlaying = gs.isPlaying;
        state.sequencePlaying = _c.slidePlayer.playing();
        state.locked = isLocked;
        // Counts the groups of this page only; motion on other pages does not matter here.
        state.hasMotion = !pageGroups(gs.groups, page->id).empty();
        _stayEditor->setSlide(*page, state);
        _editors->setCurrentWidget(_stayEditor);
    } else {
        _editors->setCurrentWidget(_noEditor);
    }
    // Hiding the area on the blank page gives its height to the tree.
    _editorArea->setVisible(_editors->currentWidget() != _noEditor);
}

void SimulationPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Caps the editor at 45 percent of the panel so the tree stays usable: a panel 800 pixels high
    // allows it 360.
    _editorArea->setMaximumHeight(static_cast<int>(height() * 0.45));
}

void SimulationPanel::onRowClick(int row, int part, Qt::KeyboardModifiers modifiers) {
    // A copy and not a reference: the calls below change the stores, which rebuilds the model's
    // rows while this one is still in use.
    const SimRow r = _tree->simModel()->row(row).row;
    const auto clicked = static_cast<SimRowPart>(part);
    switch (r.kind) {
        case SimRow::Kind::Page: openPage(r.slideId); break;
        case SimRow::Kind::Group:
            if (clicked == SimRowPart::Chevron) {
                // erase returns 0 when the group was not expanded, so this one test toggles it: an
                // open group closes, a closed one is inserted.
                if (!_expanded.erase(r.groupId)) {
                    _expanded.insert(r.groupId);
                }
                sync();
            } else if (clicked == SimRowPart::Remove) {
                removeGroupAsking(_c, r.groupId);
            } else {
                _c.groups.setSelectedGroupId(r.groupId);
            }
            break;
        case SimRow::Kind::Target:
            if (clicked == SimRowPart::Remove) {
                // Takes the object out of this group only; the object itself stays in the design.
                _c.groups.removeTarget(r.groupId, r.objectId);
            } else if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
                // With Ctrl or Meta held the object is added to or taken from the selection; a
                // plain click goes through the scene's own selection.
                _c.design.editor.toggleSelectObject(r.objectId);
            } else {
                _c.scene.selectObject(r.objectId);
            }
            break;
        default: break;
    }
}

void SimulationPanel::startRenameGroup(const std::string& groupId) {
    const MovableGroupRecord* g = findGroup(_c.groups.state().groups, groupId);
    const int row = rowOfGroup(groupId);
    if (!g || row < 0) {
        return;
    }
    // One rename is pending at a time, so the other kind is cleared first; commitRename would
    // otherwise have two ids to choose from.
    _renamingSlide.reset();
    _renamingGroup = groupId;
    // Editing starts from the stored name and not the shown label, so an unnamed group begins with
    // an empty field.
    _tree->startRename(row, QString::fromStdString(g->name));
}

void SimulationPanel::startRenameSlide(int slideId) {
    // Opening the page can rebuild the rows, so the slide and its row number are looked up only
    // afterwards.
    openPage(slideId);
    const SlideRecord* slide = slideById(_c.slides, slideId);
    const int row = rowOfPage(slideId);
    if (!slide || row < 0) {
        return;
    }
    _renamingGroup.reset();
    _renamingSlide = slideId;
    _tree->startRename(row, QString::fromStdString(slide->name));
}

void SimulationPanel::commitRename(const QString& text) {
    const std::string name = text.trimmed().toStdString();
    // Both pending ids are taken and cleared before any store is written. If the rebuild that
    // follows ends the edit again, that second commit finds nothing to rename.
    const std::optional<std::string> group = std::exchange(_renamingGroup, std::nullopt);
    const std::optional<int> slide = std::exchange(_renamingSlide, std::nullopt);
    if (group) {
        // An empty name is accepted for a group and brings back its default label. For a slide,
        // text of only spaces trims to nothing and the old name stays.
        _c.groups.updateGroup(*group, [&name](MovableGroupRecord& g) { g.name = name; });
    } else if (slide && !name.empty() && slideById(_c.slides, *slide)) {
        _c.slides.updateSlide(*slide, [&name](SlideRecord& s) { s.name = name; });
    }
}

void SimulationPanel::showMenu(const QPoint& globalPos, std::vector<ContextMenuItem> items) {
    // Destroys a menu that is still open before the next one is built.
    _menu.reset();
    QWidget* owner = window();
    _menu = std::make_unique<ContextMenu>(owner, owner->mapFromGlobal(globalPos), std::move(items),
                                          [this] {
                                              if (_menu) {
                                                  // The menu itself makes this call, so deleting it
                                                  // here would destroy it while its code still runs;
                                                  // deleteLater waits for the event loop.
                                                  _menu.release()->deleteLater();
                                              }
                                          });
}

void SimulationPanel::openGroupMenu(const std::string& groupId, const QPoint& globalPos) {
    const MovableGroupRecord* g = findGroup(_c.groups.state().groups, groupId);
    if (!g) {
        return;
    }
    // Captures the id by value, because the menu entries run long after this function has
    // returned.
    auto addChild = [this, groupId](const std::string& kind) {
        const std::string child = addChildGroup(_c, groupId, kind);
        // An empty id means no child was added. Otherwise parent and child are both expanded, as
        // the child's row would stay hidden under a closed parent.
        if (!child.empty()) {
            _expanded.insert(groupId);
            _expanded.insert(child);
            _c.groups.setSelectedGroupId(child);
            sync();
        }
    };
    // Read when the menu opens; the switch entry is named after the kind it leads to, and
    // selecting it sets that kind.
    const bool rotate = g->kind != "move";
    std::vector<ContextMenuItem> items;
    items.push_back(menuItem("panel.simulation.addChildRotate", [addChild] { addChild("rotate"); }));
    items.push_back(menuItem("panel.simulation.addChildSlide", [addChild] { addChild("move"); }));
    items.push_back(menuSeparator());
    items.push_back(menuItem("panel.simulation.rename", [this, groupId] { startRenameGroup(groupId); }));
    // Only the id is remembered here; the paste entry in the slide menu is what puts the group on
    // a page.
    items.push_back(menuItem("panel.simulation.copy",
                     [this, groupId] { _c.groups.setCopiedGroupId(groupId); }));
    items.push_back(menuSeparator());
    items.push_back(menuItem(rotate ? "panel.simulation.switchToSlide" : "panel.simulation.switchToRotate",
                     [this, groupId, rotate] {
                         _c.groups.updateGroup(groupId, [rotate](MovableGroupRecord& r) {
                             r.kind = rotate ? "move" : "rotate";
                         });
                     }));
    items.push_back(menuSeparator());
    items.push_back(menuItem("panel.simulation.removeGroup",
                     [this, groupId] { removeGroupAsking(_c, groupId); }, false, true));
    showMenu(globalPos, std::move(items));
}

void SimulationPanel::openSlideMenu(int slideId, const QPoint& globalPos) {
    const auto& slides = _c.slides.state().slides;
    const auto it = std::find_if(slides.begin(), slides.end(),
                                 [slideId](const SlideRecord& s) { return s.id == slideId; });
    if (it == slides.end()) {
        return;
    }
    // The first slide has no earlier slide to continue from, so its entry is disabled even if it
    // stores base poses.
    const bool canRebake = it != slides.begin() && it->baseObjectPoses.has_value();
    std::vector<ContextMenuItem> items;
    // Whether there is something to paste is checked once, when the menu is built.
    items.push_back(menuItem("panel.simulation.pasteHere",
                     [this, slideId] { pasteGroupToPage(_c, slideId); }, !canPasteGroup(_c)));
    items.push_back(menuSeparator());
    items.push_back(menuItem("panel.simulation.playThisPage", [this, slideId] {
                         // Opens the page first, so the tree and the editor show the page that is
                         // about to play.
                         openPage(slideId);
                         playSlidePage(_c, slideId);
                     }));
    items.push_back(menuSeparator());
    items.push_back(menuItem("panel.simulation.rename", [this, slideId] { startRenameSlide(slideId); }));
    items.push_back(menuItem("panel.simulation.rebakeContinuation",
                     [this, slideId] { rebakeContinuation(_c, slideId); }, !canRebake));
    items.push_back(menuSeparator());
    items.push_back(menuItem("panel.simulation.removeSlide",
                     [this, slideId] { removeSlidePage(_c, slideId); }, false, true));
    showMenu(globalPos, std::move(items));
}

// Sorts a drop by the row it landed on. A row outside the list, such as -1, counts as the column's
// free area, and zone matters only on group rows.
void SimulationPanel::dropOnRow(int row, const QMimeData& data, Qt::KeyboardModifiers modifiers,
                                std::optional<int> zone) {
    // A drag from the object tree has no text of this kind, and text that does not parse gives no
    // payload either; both leave payload empty.
    const std::optional<std::string> sim = simTreeText(data);
    const std::optional<SimTreeDragPayload> payload =
        sim ? parseSimTreeDrag(*sim) : std::nullopt;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const auto& rows = _tree->simModel()->rows();
    const SimRow* target =
        row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)].row
                                                        : nullptr;
    // No row is treated like the empty-state row, so both reach the free-area case at the end.
    const SimRow::Kind kind = target ? target->kind : SimRow::Kind::EmptyState;
    _chip->hide();
    if (kind == SimRow::Kind::Page) {
        if (payload && payload->kind == SimTreeDragPayload::Kind::Group) {
            dropGroupOnPage(_c, payload->groupId, target->slideId, shift);
        }
        // A page accepts groups only; any other drag ends here without effect, and does not fall
        // through to the free area.
        return;
    }
    if (kind == SimRow::Kind::Group || kind == SimRow::Kind::DropZone) {
        // A drop zone inside a group takes objects and targets; a dragged group is turned away
        // here.
        if (kind == SimRow::Kind::DropZone && payload &&
            payload->kind == SimTreeDragPayload::Kind::Group) {
            return;
        }
        // Copied because dropOnGroup may change the stores, and the rebuild would replace the row
        // that target points to.
        const std::string groupId = target->groupId;
        // Only a group row tells apart where in it the drop fell; a drop zone always means into
        // the group.
        const GroupDropZone where =
            kind == SimRow::Kind::Group && zone ? static_cast<GroupDropZone>(*zone)
                                                : GroupDropZone::Into;
        dropOnGroup(_c, groupId, where, sim, objectTreeText(data), [this](const std::string& id) {
            _expanded.insert(id);
        });
        // Ids passed to the callback above only enter the expanded set, so this rebuild is what
        // shows those groups open.
        sync();
        return;
    }
    if (kind == SimRow::Kind::Target) {
        // Returning here keeps a group dropped on a target row from being handled as a drop on the
        // free area.
        return;
    }
    // The column's free area.
    if (payload && payload->kind == SimTreeDragPayload::Kind::Group) {
        // Of what lands on the free area, only a dragged group has an effect; objects and targets
        // are ignored.
        dropGroupOnColumn(_c, payload->groupId);
    }
}

}  // namespace tevro
