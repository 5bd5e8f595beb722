// The property panel: which view it shows, the header blocks of the object
// view, and re-rendering on every change of the stores it reads.
#include "app/panels/PropertyPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

#include "app/panels/FolderProperties.h"
#include "app/panels/PatternImportDialog.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/focusMark.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/selectionSummary.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"

namespace tevro {
namespace {

constexpr int PART_NAME_MAX_CHARS = 100;

QScrollArea* enclosingScrollArea(QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            return area;
        }
    }
    return nullptr;
}

// Lays the new rows out now, up to the scroll area, so that the scroll range is
// the new one before the kept position is put back. Each level's layout asks
// its parent's in turn.
void layOutNow() {
    constexpr int LEVELS = 4;
    for (int i = 0; i < LEVELS; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel;
    label->setFont(uiFont(12));
    label->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(uiColor("fg-primary").name()));
    setPlainText(label, text);
    return label;
}

}  // namespace

PropertySection* SectionContext::section(const char* titleKey, bool openByDefault,
                                         bool framed) const {
    const auto kept = openStates.find(titleKey);
    auto* box = new PropertySection(
        uiText(titleKey), kept == openStates.end() ? openByDefault : kept->second, framed);
    auto& states = openStates;
    box->onToggle = [&states, key = std::string(titleKey)](bool open) { states[key] = open; };
    return box;
}

PropertyPanel::PropertyPanel(DesignStores& design, SceneSink& scene, LeftPanelStore& leftPanel,
                             SettingsStore& settings, PropertyPanelServices hooks, QWidget* parent)
    : QWidget(parent),
      _design(design),
      _leftPanel(leftPanel),
      _settings(settings),
      _hooks(std::move(hooks)),
      _editor(std::make_unique<PropertyEditor>(design, scene)) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    auto again = [this](const auto&) { scheduleRender(); };
    _subscriptions.push_back(design.objects.subscribe(again));
    _subscriptions.push_back(design.layers.subscribe(again));
    // Only what the panel shows: a status message or the autosave flag must not
    // rebuild the rows (and throw away a number being typed).
    _subscriptions.push_back(design.editor.subscribe([this](const EditorState& s) {
        auto seen = std::tie(s.selectedObjectIds, s.primarySelectionId, s.selectedFolderId);
        if (seen != std::tie(_seenSelection, _seenPrimary, _seenFolder)) {
            _seenSelection = s.selectedObjectIds;
            _seenPrimary = s.primarySelectionId;
            _seenFolder = s.selectedFolderId;
            // Rows in use keep editing what they show until the panel shows the
            // new selection; otherwise edits follow the store at once.
            if (!hasFocusInContent()) {
                _editor->followSelection();
            }
            scheduleRender();
        }
    }));
    _subscriptions.push_back(leftPanel.subscribe([this](const LeftPanelState& s) {
        if (s.paintToolsActive() != (_view == PropertyView::Paint)) {
            scheduleRender();
        }
    }));
    _subscriptions.push_back(settings.subscribe([this](const SettingsState& s) {
        auto seen = std::tie(s.annotationBillboardMode, s.lengthUnit, s.weightUnit);
        if (seen != std::tie(_seenBillboard, _seenLengthUnit, _seenWeightUnit)) {
            _seenBillboard = s.annotationBillboardMode;
            _seenLengthUnit = s.lengthUnit;
            _seenWeightUnit = s.weightUnit;
            scheduleRender();
        }
    }));
    const EditorState& editor = design.editor.state();
    _seenSelection = editor.selectedObjectIds;
    _seenPrimary = editor.primarySelectionId;
    _seenFolder = editor.selectedFolderId;
    _seenBillboard = settings.state().annotationBillboardMode;
    _seenLengthUnit = settings.state().lengthUnit;
    _seenWeightUnit = settings.state().weightUnit;
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { scheduleRender(); }));
    _editor->onTypingEnd = [this] { scheduleRender(); };
    // A press in the panel holds the rebuild until its release: the click
    // that moved the focus reaches the field it was aimed at.
    qApp->installEventFilter(this);
    renderNow();
}

PropertyPanel::~PropertyPanel() {
    _subscriptions.clear();
    _editor->onTypingEnd = nullptr;
    // The rows call the editor while they go; it must outlive them.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete _patternImport;
}

void PropertyPanel::scheduleRender() {
    if (_renderPending) {
        return;
    }
    _renderPending = true;
    // Later, never inside the handler of a control the render replaces.
    QTimer::singleShot(0, this, [this] {
        if (_renderPending) {
            renderNow();
        }
    });
}

PropertyView PropertyPanel::chooseView() const {
    if (_leftPanel.state().paintToolsActive()) {
        return PropertyView::Paint;
    }
    const EditorState& editor = _design.editor.state();
    const auto primary = primaryOrLastSelectedId(editor);
    if (!primary && editor.selectedFolderId &&
        findLayer(_design.layers.state().layers, *editor.selectedFolderId)) {
        return PropertyView::Folder;
    }
    if (!primary || !_design.objects.findObject(*primary)) {
        return PropertyView::Hint;
    }
    return PropertyView::Object;
}

bool PropertyPanel::hasFocusInContent() const {
    const QWidget* focused = QApplication::focusWidget();
    return _content && focused && _content->isAncestorOf(focused);
}

bool PropertyPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        _pressInside = widget && (widget == this || isAncestorOf(widget));
    } else if (event->type() == QEvent::MouseButtonRelease && _pressInside) {
        _pressInside = false;
        if (_renderAfterRelease) {
            _renderAfterRelease = false;
            scheduleRender();  // after the release has made its click
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PropertyPanel::renderNow() {
    _renderPending = false;
    const EditorState& state = _design.editor.state();
    const bool newSelection =
        std::tie(state.selectedObjectIds, state.primarySelectionId, state.selectedFolderId) !=
        std::tie(_shownSelection, _shownPrimary, _shownFolder);
    if (newSelection) {
        // Whatever has the focus, the panel shows the new selection at once; the
        // typing step belongs to what was shown before (and needs no render of its own).
        _editor->endTyping();
        _renderPending = false;
    } else if (_content && _editor->isTyping()) {
        // The field being typed into shows the text already; it re-renders when it lets go.
        return;
    } else if (_content && _pressInside) {
        _renderAfterRelease = true;
        return;
    }
    _shownSelection = state.selectedObjectIds;
    _shownPrimary = state.primarySelectionId;
    _shownFolder = state.selectedFolderId;
    _editor->showSelection();
    _view = chooseView();
    // Dropping the old rows (and the focused field with them) would scroll the
    // region to the top or to wherever the focus lands: the view stays put.
    QScrollArea* area = enclosingScrollArea(this);
    const int scrolled = area ? area->verticalScrollBar()->value() : 0;
    QWidget* next = nullptr;
    switch (_view) {
        case PropertyView::Paint:
            next = _hooks.paintView ? _hooks.paintView(this)
                                    : makeHint(uiText("panel.property.paintNoSelection"));
            break;
        case PropertyView::Folder:
            next = new FolderProperties(_design, *_design.editor.state().selectedFolderId);
            break;
        case PropertyView::Object: next = makeObjectView(); break;
        case PropertyView::Hint: next = makeHint(uiText("panel.property.noSelection")); break;
    }
    // The same view over the same selection keeps its focused field; a new one
    // leaves the focus to the window, whose shortcuts then act.
    const FocusMark focus = newSelection ? FocusMark{} : markFocus(_content);
    if (_content) {
        // Hidden with the focus, a field would hand it to the window's next widget.
        if (hasFocusInContent()) {
            QApplication::focusWidget()->clearFocus();
        }
        _content->hide();
        _content->deleteLater();
    }
    _content = next;
    _layout->addWidget(_content);
    if (isVisible() || focus.ordinal >= 0) {
        _content->show();  // at once, not on the next turn: no blank region in between
    }
    if (focus.ordinal >= 0) {
        restoreFocus(_content, focus);
    }
    if (area) {
        layOutNow();
        area->verticalScrollBar()->setValue(scrolled);
    }
}

QWidget* PropertyPanel::makeHint(const QString& text) {
    auto* hint = new QLabel;
    setPlainText(hint, text);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(uiFont(13));
    hint->setContentsMargins(0, uiPx(16), 0, uiPx(16));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    return hint;
}

QWidget* PropertyPanel::makeObjectView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(4));
    addHeaderBlocks(*column);
    const BaseModel& primary = *_editor->primary();
    const SectionContext context{*_editor,          primary,     _editor->selection(), _hooks,
                                 _settings.state(), _openStates, _textAreaHeights, this,
                                 [this] { openPatternImport(); }};
    for (auto add : {addTransformSection, addEdgeCutsSection, addRoundEdgeCutsSection,
                     addCommentSection, addProtractorSection, addAnnotationSection,
                     addDimensionSection, addPictureSection, addTextBoardSection,
                     addExtrudeSection, addScrewSection, addAppearanceSection, addCutListSection,
                     addSourceMaterialsSection}) {
        add(*column, context);
    }
    column->addStretch(1);
    return view;
}

void PropertyPanel::addHeaderBlocks(QVBoxLayout& column) {
    const std::vector<const BaseModel*> selection = _editor->selection();
    const SelectionSummary summary = summarizeSelection(selection);
    QFrame* counts = propertyHeaderBlock();
    counts->layout()->addWidget(propertyRow(uiText("panel.property.selectionCountLabel"),
                                            valueLabel(QString::fromStdString(summary.countValue))));
    if (summary.overall) {
        counts->layout()->addWidget(propertyRow(uiText("panel.property.selectionBoundsLabel"),
                                                valueLabel(QString::fromStdString(*summary.overall))));
    }
    column.addWidget(counts);

    const BaseModel& primary = *_editor->primary();
    QFrame* identity = propertyHeaderBlock();
    auto* standard = valueLabel(QString::fromStdString(primary.record().name));
    standard->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    identity->layout()->addWidget(propertyRow(uiText("panel.property.standardLabel"), standard));
    QLineEdit* name = typedLineField(
        *_editor, QString::fromStdString(primary.record().partName.value_or("")),
        PART_NAME_MAX_CHARS,
        [this](const QString& text) { _editor->setPartName(text.toStdString()); });
    name->setPlaceholderText(QString::fromStdString(primary.record().name));
    name->setObjectName("partNameField");
    identity->layout()->addWidget(propertyRow(uiText("panel.property.name"), name));
    column.addWidget(identity);
}

void PropertyPanel::openPatternImport() {
    if (!_patternImport) {
        _patternImport = new PatternImportDialog(window(), _hooks.openSvgFile);
        _patternImport->setParent(this);
        _patternImport->onCancel = [this] {
            _patternImportOpen = false;
            _patternImport->setOpen(false);
        };
        _patternImport->onConfirm = [this](const PatternImportResult& result) {
            _patternImportOpen = false;
            _patternImport->setOpen(false);
            const Vec3 size{result.widthM, result.heightM, result.thicknessM};
            _editor->applyEdits(
                {typedEdit<ExtrudeRecord>(
                     "svgPath", [path = result.svgPath](ExtrudeRecord& f) { f.svgPath = path; }),
                 typedEdit<ExtrudeRecord>(
                     "svgAspectRatio",
                     [ratio = result.aspectRatio](ExtrudeRecord& f) { f.svgAspectRatio = ratio; }),
                 typedEdit<ExtrudeRecord>(
                     "svgLabel", [label = result.label](ExtrudeRecord& f) { f.svgLabel = label; }),
                 commonEdit("size", [size](ObjectRecord& r) { r.size = size; })});
        };
    }
    _patternImportOpen = true;
    _patternImport->setOpen(true);
}

}  // namespace tevro
