// The model export dialog's rows, preview and saving.
#include "app/motion/StlExportDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <mutex>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/Modal.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/layerList.h"
#include "core/model/ObjectStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

namespace {

// Returns a reference into MODEL_EXPORT_KINDS, not a copy, and refresh() depends on that: it
// subtracts the table's start from this address to get the combo box index. An unknown kind falls
// back to the first entry, so the table must not be empty.
const ModelExportKindInfo& kindInfo(ModelExportKind kind) {
    for (const ModelExportKindInfo& info : MODEL_EXPORT_KINDS) {
        if (info.kind == kind) {
            return info;
        }
    }
    return MODEL_EXPORT_KINDS.front();
}

QLabel* noteBox(const QString& note, QWidget* parent) {
    auto* label = new QLabel(note, parent);
    label->setWordWrap(true);
    label->setProperty("exportNote", true);
    label->setStyleSheet(
        "QLabel { background: rgba(127, 127, 127, 0.12); border-radius: 6px; padding: 8px; }");
    return label;
}

// Groups the digits by the interface language and appends the unit text, so 12345 becomes "12,345"
// followed by the unit. Languages other than Japanese use the English locale.
QString groupedCount(int count) {
    const QLocale locale(I18n::getInstance().currentLanguage() == "ja" ? QLocale::Japanese
                                                                       : QLocale::English);
    return locale.toString(qlonglong(count)) + uiText("export.stl.previewCountUnit");
}

}  // namespace

// One run on the worker: the copy goes in, the file or the error comes out.
struct StlExportDialog::Job {
    // The worker writes `done` while the dialog reads it for the percentage, hence the atomics.
    // `total` is set before the worker starts.
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    // Must be the last thing the worker sets. The plain fields below carry no lock, and pollJob()
    // reads what the worker put in them only after seeing this flag, which is what makes those
    // writes visible to it.
    std::atomic<bool> finished{false};
    ModelExportResult result;
    // Empty means success; pollJob() tells the two outcomes apart by this string alone.
    std::string error;
    Preview preview;  // the preview's run
};

// The drawing's title is the name of the root layer, returned as it is even when empty. The
// translated "untitled" text is used only when there is no root layer.
std::string modelExportDrawingTitle(const LayerStore& layers) {
    if (const LayerRecord* root = findLayer(layers.state().layers, ROOT_LAYER_ID)) {
        return root->name;
    }
    return t("common.untitled");
}

// Adapts the file dialog service to the save callback of the dialog's services. The returned
// function keeps a reference to `files`, so the service must outlive it. Text and binary payloads
// go to different service calls, and `done` is moved into whichever one is taken.
std::function<void(const ModelExportPayload&, FileAnswer<std::string>)> saveThrough(
    FileDialogService& files) {
    return [&files](const ModelExportPayload& payload, FileAnswer<std::string> done) {
        if (payload.isText) {
            files.saveTextFile(payload.text, payload.baseName, payload.filterName,
                               {payload.extension}, std::move(done));
        } else {
            files.saveBinaryBytes(payload.bytes, payload.baseName, payload.filterName,
                                  {payload.extension}, std::move(done));
        }
    };
}

StlExportDialog::StlExportDialog(StlExportServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)) {
    // This widget draws nothing itself; what the user sees is the Modal built on the window. The
    // widget holds the state, and its visibility drives the modal through setVisible().
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("export.stl.titleModel");
    options.size = ModalOptions::Size::Md;
    options.withFooter = true;
    _modal = new Modal(window, options);
    // Closing the modal only tells the dialog store. The modal's open state is set in
    // setVisible(), so the store and the screen follow one path.
    _modal->onClose = [this] { _services.dialogs.closeStlExport(); };
    _poll = new QTimer(this);
    // Worker runs never call into the dialog; this timer looks for finished ones every 50 ms on
    // the dialog's own thread. It is started with a job and stopped by pollJob() when none is
    // left.
    _poll->setInterval(50);
    connect(_poll, &QTimer::timeout, this, &StlExportDialog::pollJob);
    build();
}

StlExportDialog::~StlExportDialog() {
    // The modal was created on the window, not on this widget, so it is deleted here explicitly.
    // Deleting a null pointer does nothing.
    delete _modal.data();
}

Modal* StlExportDialog::modal() const {
    return _modal.data();
}

void StlExportDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // The choices are reset only on the change from closed to open; showing a dialog that is
    // already open keeps what the user has picked. The reset comes before setOpen(), so the modal
    // opens with its new values.
    if (visible && !_modal->isOpen()) {
        resetForOpening();
    }
    _modal->setOpen(visible);
}

// Appends one titled row to the modal's body, so the order of the calls is the order on screen. A
// non-null `description` receives a new, still empty label for the caller or refresh() to fill. A
// null `control` gives a row with words only. The returned box lets refresh() hide the whole row.
QWidget* StlExportDialog::row(const QString& title, QLabel** description, QWidget* control) {
    auto* box = new QWidget(_modal->body());
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* heading = new QLabel(title, box);
    heading->setStyleSheet("font-weight: 600;");
    words->addWidget(heading);
    if (description) {
        *description = new QLabel(box);
        (*description)->setWordWrap(true);
        (*description)->setStyleSheet("color: palette(mid); font-size: 11px;");
        words->addWidget(*description);
    }
    line->addLayout(words, 1);
    if (control) {
        // The controls are created without a parent; this gives them an owner as well as a place
        // in the row.
        control->setParent(box);
        control->setFixedWidth(220);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    _modal->bodyLayout()->addWidget(box);
    return box;
}

// Creates the widgets once, from the constructor. Handlers write a field through a choose method,
// and refresh() then copies the fields back into the widgets, so initial values given here are
// overwritten at the first opening. The scope choice is the exception: rebuildScopeChoice() makes
// it anew for each opening.
void StlExportDialog::build() {
    _kindBox = new QComboBox;
    for (const ModelExportKindInfo& info : MODEL_EXPORT_KINDS) {
        _kindBox->addItem(info.label);
    }
    _kindBox->setAccessibleName(uiText("export.stl.ariaKind"));
    // `activated` fires only for a choice by the user, so setCurrentIndex() in refresh() does not
    // come back through here. Items are added in table order, which makes the index valid for
    // MODEL_EXPORT_KINDS.
    connect(_kindBox, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseKind(MODEL_EXPORT_KINDS[std::size_t(index)].kind); });
    row(uiText("export.stl.kindLabel"), &_kindHint, _kindBox);

    // Only an empty holder for now, because the label of the scope choice contains the number of
    // selected objects and is not known until the dialog opens.
    auto* scopeBox = new QWidget;
    _scopeHolder = new QVBoxLayout(scopeBox);
    _scopeHolder->setContentsMargins(0, 0, 0, 0);
    row(uiText("export.stl.scopeLabel"), nullptr, scopeBox);

    _usdzNote = noteBox(uiText("export.stl.usdzFixedNote"), _modal->body());
    _modal->bodyLayout()->addWidget(_usdzNote);
    _objNote = noteBox(uiText("export.stl.objNoMaterialNote"), _modal->body());
    _modal->bodyLayout()->addWidget(_objNote);

    auto* formats = new QWidget;
    auto* formatStack = new QVBoxLayout(formats);
    formatStack->setContentsMargins(0, 0, 0, 0);
    _glbFormat = new ChoiceGroup({{"glb", uiText("export.stl.formatGlb")},
                                  {"gltf", uiText("export.stl.formatGltf")}},
                                 "glb", formats);
    _binaryFormat = new ChoiceGroup({{"binary", uiText("export.stl.formatBinary")},
                                     {"ascii", uiText("export.stl.formatAscii")}},
                                    "binary", formats);
    // Both groups share one handler: "glb" and "binary" become true, "gltf" and "ascii" false.
    // chooseFormat() then stores the value for the current kind, and refresh() shows only the
    // group that fits that kind.
    for (ChoiceGroup* group : {_glbFormat, _binaryFormat}) {
        group->setAccessibleName(uiText("export.stl.ariaFormat"));
        group->onChange = [this](const QString& v) { chooseFormat(v == "glb" || v == "binary"); };
        formatStack->addWidget(group);
    }
    _formatRow = row(uiText("export.stl.formatLabel"), &_formatHint, formats);

    _upAxisChoice = new ChoiceGroup(
        {{"z", uiText("export.stl.upAxisZ")}, {"y", uiText("export.stl.upAxisY")}}, "z");
    _upAxisChoice->setAccessibleName(uiText("export.stl.ariaUpAxis"));
    _upAxisChoice->onChange = [this](const QString& v) { chooseUpAxis(v); };
    _upAxisRow = row(uiText("export.stl.upAxis"), &_upAxisHint, _upAxisChoice);

    _originChoice = new ChoiceGroup({{"scene", uiText("export.stl.originScene")},
                                     {"center", uiText("export.stl.originCenter")}},
                                    "scene");
    _originChoice->setAccessibleName(uiText("export.stl.ariaOrigin"));
    _originChoice->onChange = [this](const QString& v) { chooseOrigin(v == "center"); };
    QLabel* originDescription = nullptr;
    row(uiText("export.stl.origin"), &originDescription, _originChoice);
    originDescription->setText(uiText("export.stl.originDescription"));

    std::vector<Choice> units;
    for (const char* unit : EXPORT_UNITS) {
        units.push_back({unit, unit});
    }
    _unitChoice = new ChoiceGroup(units, "mm");
    _unitChoice->setAccessibleName(uiText("export.stl.ariaUnit"));
    _unitChoice->onChange = [this](const QString& v) { chooseUnit(v); };
    QLabel* unitDescription = nullptr;
    _unitRow = row(uiText("export.stl.unit"), &unitDescription, _unitChoice);
    unitDescription->setText(uiText("export.stl.unitDescription"));

    // The ratio: presets in one row, the custom ratio under them.
    QLabel* ratioDescription = nullptr;
    row(uiText("export.stl.ratio"), &ratioDescription, nullptr);
    ratioDescription->setText(uiText("export.stl.ratioDescription"));
    auto* ratioBox = new QWidget(_modal->body());
    ratioBox->setMaximumWidth(440);
    auto* ratioColumn = new QVBoxLayout(ratioBox);
    ratioColumn->setContentsMargins(0, 0, 0, 4);
    auto* presets = new QHBoxLayout;
    for (int ratio : EXPORT_SCALE_RATIOS) {
        auto* button = new QRadioButton(QString("1/%1").arg(ratio), ratioBox);
        // Qt does not let the checked button of an auto-exclusive group be unchecked, yet in
        // custom mode no preset may stay checked. refresh() therefore does the exclusive checking
        // itself, and also checks a preset again if a second click has just cleared it.
        button->setAutoExclusive(false);
        connect(button, &QRadioButton::clicked, this, [this, ratio] { choosePresetRatio(ratio); });
        presets->addWidget(button);
        // Kept in the order of EXPORT_SCALE_RATIOS, since refresh() matches button and ratio by
        // index.
        _ratioButtons.push_back(button);
    }
    ratioColumn->addLayout(presets);
    _customLine = new QWidget(ratioBox);
    auto* custom = new QHBoxLayout(_customLine);
    custom->setContentsMargins(0, 0, 0, 0);
    _customLabel = new QLabel(uiText("export.stl.ratioCustom"), _customLine);
    _customBox = new QSpinBox(_customLine);
    _customBox->setRange(1, EXPORT_CUSTOM_RATIO_MAX);
    _customBox->setSingleStep(1);
    _customBox->setAccessibleName(uiText("export.stl.ratioCustom"));
    connect(_customBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        // Entering a value switches to custom mode even if the number equals the stored one, as
        // long as a preset was active. An unchanged value in custom mode is ignored.
        if (value >= 1 && (value != _customRatio || _ratioMode != RatioMode::Custom)) {
            chooseCustomRatio(value);
        }
    });
    custom->addWidget(_customLabel);
    custom->addWidget(_customBox);
    custom->addStretch(1);
    // Watched by eventFilter(), so that a press on the line, its label or the box selects the
    // custom ratio without any change of number.
    for (QWidget* w : std::initializer_list<QWidget*>{_customLine, _customLabel, _customBox}) {
        w->installEventFilter(this);
    }
    ratioColumn->addWidget(_customLine);
    _modal->bodyLayout()->addWidget(ratioBox);

    // The preview.
    auto* previewTitle = new QLabel(uiText("export.stl.previewTitle"), _modal->body());
    previewTitle->setStyleSheet("font-weight: 600;");
    _modal->bodyLayout()->addWidget(previewTitle);
    _previewStack = new QStackedWidget(_modal->body());
    _previewState = noteBox({}, _previewStack);
    // The page order matters: the note is page 0 and the numbers are page 1, the indexes refresh()
    // switches between.
    _previewStack->addWidget(_previewState);
    auto* numbers = new QWidget(_previewStack);
    auto* numberColumn = new QVBoxLayout(numbers);
    numberColumn->setContentsMargins(0, 0, 0, 0);
    auto* tiles = new QHBoxLayout;
    const auto tile = [&](const char* key, QLabel** value) {
        auto* box = new QFrame(numbers);
        box->setStyleSheet("QFrame { background: rgba(127, 127, 127, 0.12); border-radius: 6px; }");
        auto* column = new QVBoxLayout(box);
        auto* label = new QLabel(uiText(key), box);
        label->setStyleSheet("background: transparent; font-size: 11px;");
        *value = new QLabel(box);
        (*value)->setStyleSheet("background: transparent; font-size: 16px; font-weight: 600;");
        column->addWidget(label);
        column->addWidget(*value);
        tiles->addWidget(box, 1);
    };
    tile("export.stl.previewMeshLabel", &_meshCount);
    tile("export.stl.previewTriangleLabel", &_triangleCount);
    numberColumn->addLayout(tiles);
    _scaleLine = new QLabel(numbers);
    _boundsLine = new QLabel(numbers);
    numberColumn->addWidget(_scaleLine);
    numberColumn->addWidget(_boundsLine);
    _previewStack->addWidget(numbers);
    _modal->bodyLayout()->addWidget(_previewStack);

    _cancelButton = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(_cancelButton, &QPushButton::clicked, this, &StlExportDialog::cancel);
    _saveButton = new LoadingButton(uiText("export.stl.saveButton"), Button::Variant::Primary);
    connect(_saveButton, &QPushButton::clicked, this, &StlExportDialog::save);
    _modal->footerLayout()->addWidget(_cancelButton);
    _modal->footerLayout()->addWidget(_saveButton);
}

bool StlExportDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the mode changes here; the stored custom ratio is kept. The event is passed on to the
    // base class rather than consumed, so the spin box still handles the press itself.
    if (event->type() == QEvent::MouseButtonPress && _ratioMode != RatioMode::Custom &&
        (watched == _customLine || watched == _customLabel || watched == _customBox)) {
        _ratioMode = RatioMode::Custom;
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

int StlExportDialog::selectedCount() const {
    return int(_services.sources.editor.state().selectedObjectIds.size());
}

void StlExportDialog::rebuildScopeChoice() {
    // On the first opening there is nothing to delete yet. This is called only from
    // resetForOpening(), not from the choice's own handler, which would delete the control while
    // it is still running.
    delete _scopeChoice;
    const int count = selectedCount();
    const QString selected = count > 0 ? QString("%1 (%2)").arg(uiText("export.stl.scopeSelected")).arg(count)
                                       : uiText("export.stl.scopeNoSelection");
    _scopeChoice = new ChoiceGroup({{"all", uiText("export.stl.scopeAll")}, {"selected", selected}},
                                   _scope == ExportScope::All ? "all" : "selected");
    _scopeChoice->setAccessibleName(uiText("export.stl.ariaScope"));
    _scopeChoice->onChange = [this](const QString& v) {
        chooseScope(v == "all" ? ExportScope::All : ExportScope::Selected);
    };
    _scopeHolder->addWidget(_scopeChoice);
}

void StlExportDialog::resetForOpening() {
    // Sets every choice back to its default, so nothing carries over from the last opening. The
    // scope starts at the selection if there is one, otherwise at the whole drawing.
    _kind = ModelExportKind::Stl;
    _scope = selectedCount() > 0 ? ExportScope::Selected : ExportScope::All;
    _stlBinary = _glb = _plyBinary = true;
    _unit = "mm";
    _upAxis = "z";
    _centred = false;
    _ratioMode = RatioMode::Preset;
    _presetRatio = 1;
    _customRatio = 10;
    _pendingSave.reset();
    // Letting go of the job is enough to abandon a save left over from an earlier opening. The
    // worker may still finish, but pollJob() no longer sees the job, so no save dialog follows
    // from it.
    _saveJob.reset();
    // This already calls refresh(), before the scope choice exists on a first opening, which is
    // why refresh() checks that pointer.
    setBusy(false);
    rebuildScopeChoice();
    startPreview();
    // A new opening starts at the top, not where the last one was scrolled to.
    for (QWidget* w = _modal->body(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->verticalScrollBar()->setValue(0);
            break;
        }
    }
}

// The factor from metres to file units: the unit's scale divided by the ratio. With a unit scale
// of 1000 and a ratio of 1/50 it is 1000 / 50 = 20. The division is in floating point, so 1/3 is
// not truncated. The custom ratio is kept at 1 or more, so it cannot cause a division by zero.
double StlExportDialog::exportScale() const {
    const int ratio = _ratioMode == RatioMode::Custom ? _customRatio : _presetRatio;
    return exportUnitScale(effectiveUnit().toStdString()) / ratio;
}

QString StlExportDialog::effectiveUnit() const {
    // USDZ is fixed to metres. `_unit` itself is left alone, so the user's unit is back when
    // another kind is chosen.
    return _kind == ModelExportKind::Usdz ? QString("m") : _unit;
}

// Each kind with a sub-format remembers its own choice: switching STL to ASCII does not affect
// PLY. Kinds without one report true, and their format row is hidden.
bool StlExportDialog::binaryFormat() const {
    switch (_kind) {
        case ModelExportKind::Stl: return _stlBinary;
        case ModelExportKind::Glb: return _glb;
        case ModelExportKind::Ply: return _plyBinary;
        default: return true;
    }
}

ModelExportOptions StlExportDialog::currentOptions() const {
    ModelExportOptions options;
    options.scope = _scope;
    options.binary = _stlBinary;
    options.scale = exportScale();
    // USDZ is written Y-up whatever the hidden up-axis row holds; the other kinds follow the
    // user's choice.
    options.upAxis = _kind == ModelExportKind::Usdz || _upAxis == "y" ? ExportUpAxis::Y
                                                                      : ExportUpAxis::Z;
    options.centerOnOrigin = _centred;
    return options;
}

void StlExportDialog::chooseKind(ModelExportKind kind) {
    _kind = kind;
    refresh();
}

void StlExportDialog::chooseScope(ExportScope scope) {
    // The control may already show "selected" when this is called, so a refused choice has to be
    // put back to the scope still in force.
    if (scope == ExportScope::Selected && selectedCount() == 0) {
        _scopeChoice->setValue(_scope == ExportScope::All ? "all" : "selected");
        return;
    }
    // Of the choices, only the scope changes what is counted, so only it starts a new preview run.
    // Unit and ratio are applied to the stored size when the text is made, and need just a
    // refresh.
    const bool changed = scope != _scope;
    _scope = scope;
    if (changed) {
        startPreview();
    } else {
        refresh();
    }
}

void StlExportDialog::chooseFormat(bool binary) {
    if (_kind == ModelExportKind::Stl) {
        _stlBinary = binary;
    } else if (_kind == ModelExportKind::Glb) {
        _glb = binary;
    } else if (_kind == ModelExportKind::Ply) {
        _plyBinary = binary;
    }
    refresh();
}

void StlExportDialog::chooseUnit(const QString& unit) {
    _unit = unit;
    refresh();
}

void StlExportDialog::chooseUpAxis(const QString& axis) {
    _upAxis = axis;
    refresh();
}

void StlExportDialog::chooseOrigin(bool centred) {
    _centred = centred;
    refresh();
}

void StlExportDialog::choosePresetRatio(int ratio) {
    _ratioMode = RatioMode::Preset;
    _presetRatio = ratio;
    refresh();
}

void StlExportDialog::chooseCustomRatio(int ratio) {
    // Clamped here as well as by the spin box's range, because exportScale() divides by this
    // value.
    _customRatio = std::clamp(ratio, 1, EXPORT_CUSTOM_RATIO_MAX);
    _ratioMode = RatioMode::Custom;
    refresh();
}

// The counting run: a binary STL of the scope at scale 1; the extents come
// from the same collected scene, so they are those of what will be written.
void StlExportDialog::startPreview() {
    // Drops the old result first, which also disables saving until the new count is in. A run
    // still on the worker keeps its own reference to its job and ends unnoticed, so a slow count
    // of the previous scope cannot overwrite the new one.
    _preview.reset();
    _previewJob.reset();
    ModelExportOptions options;
    options.scope = _scope;
    auto job = std::make_shared<Job>();
    try {
        // The scene is collected on the calling thread, because it reads the editor's stores; the
        // worker is handed only the collected result.
        auto collected = std::make_shared<CollectedExport>(
            collectForKind(ModelExportKind::Stl, options, _services.sources));
        Vec3 min, max;
        // If the scene has no bounds, the size keeps its default value.
        if (exportSceneWorldBounds(collected->scene, min, max)) {
            job->preview.size = max - min;
        }
        job->total = collected->scene.meshTotal();
        // The lambda holds the job and the collected scene by shared pointer and does not capture
        // the dialog, so the run can go on after the dialog has been destroyed.
        QThreadPool::globalInstance()->start([job, collected] {
            try {
                const ModelExportResult result =
                    writeCollectedExport(ModelExportKind::Stl, true, *collected,
                                         [&job](std::size_t done, std::size_t) { job->done = done; });
                job->preview.meshCount = result.meshCount;
                job->preview.triangleCount = result.triangleCount;
            } catch (const std::exception& e) {
                job->error = e.what();
            }
            // Set after a failure too; otherwise pollJob() would wait for this run and the timer
            // would not stop.
            job->finished = true;
        });
        _previewJob = job;
        _poll->start();
    } catch (const std::exception& e) {
        consoleWarn(std::string("[StlExportDialog] プレビュー計算失敗: ") + e.what());
    }
    refresh();
}

void StlExportDialog::save() {
    // One save at a time. Busy lasts from here until the file is saved, the save dialog is
    // cancelled or something fails, and each of those ends calls setBusy(false).
    if (_busy) {
        return;
    }
    setBusy(true);
    // Copied into locals because the worker must not read the dialog's members.
    const ModelExportKind kind = _kind;
    const bool binary = binaryFormat();
    try {
        auto collected = std::make_shared<CollectedExport>(
            collectForKind(kind, currentOptions(), _services.sources));
        // With nothing to write, the user is told at once and no worker run is started.
        if (collected->meshCount == 0) {
            notify(t("dialog.stlNoTargets"), {ToastSeverity::Warning});
            setBusy(false);
            return;
        }
        auto job = std::make_shared<Job>();
        job->total = collected->scene.meshTotal();
        // A writer given in the services replaces the standard one.
        ModelExportWriter write = _services.write ? _services.write : ModelExportWriter(writeCollectedExport);
        QThreadPool::globalInstance()->start([job, collected, write, kind, binary] {
            try {
                job->result = write(kind, binary, *collected, [&job](std::size_t done, std::size_t) {
                    job->done = done;
                });
            } catch (const std::exception& e) {
                job->error = e.what();
                // An exception may carry an empty message, and an empty error would count as
                // success in pollJob(), so it gets a placeholder text.
                if (job->error.empty()) {
                    job->error = "unknown error";
                }
            }
            job->finished = true;
        });
        _saveJob = job;
        _poll->start();
        // setBusy() above refreshed before the job existed; this second refresh lets the button
        // show a percentage.
        refresh();
    } catch (const std::exception& e) {
        failSave(e.what());
    }
}

// Runs on each tick of the timer and serves both kinds of job. A finished preview is stored for
// display, while a finished save goes on to finishSave() or failSave().
void StlExportDialog::pollJob() {
    if (_previewJob && _previewJob->finished) {
        const std::shared_ptr<Job> job = std::move(_previewJob);
        if (job->error.empty()) {
            _preview = job->preview;
        } else {
            consoleWarn("[StlExportDialog] プレビュー計算失敗: " + job->error);
        }
    }
    if (_saveJob && _saveJob->finished) {
        // The member is emptied before the result is handled, so a tick that arrives while the
        // handler is still running, for instance under a save dialog with its own event loop,
        // cannot handle the same job twice.
        const std::shared_ptr<Job> job = std::move(_saveJob);
        if (!job->error.empty()) {
            failSave(job->error);
        } else {
            finishSave(job->result);
        }
    }
    // A finished preview must not stop the timer while a save is still running, or the reverse.
    if (!_previewJob && !_saveJob) {
        _poll->stop();
    }
    // Done on every tick, finished job or not, as this is what moves the percentage on the save
    // button.
    refresh();
}

void StlExportDialog::finishSave(const ModelExportResult& result) {
    // save() has already checked the collected meshes; this checks how many the writer actually
    // put out, before asking the user for a file name.
    if (result.meshCount == 0) {
        notify(t("dialog.stlNoTargets"), {ToastSeverity::Warning});
        setBusy(false);
        return;
    }
    const ModelExportFileType type = modelExportFileType(_kind, binaryFormat());
    ModelExportPayload payload;
    payload.isText = result.isText;
    // The writer returns text and binary alike in one string; for binary the whole length is
    // copied, so zero bytes inside it are kept.
    if (result.isText) {
        payload.text = result.data;
    } else {
        payload.bytes = QByteArray::fromStdString(result.data);
    }
    const std::string title = _services.drawingTitle ? _services.drawingTitle() : std::string();
    payload.baseName = exportFileBaseName(title);
    payload.filterName = t(type.filterKey);
    payload.extension = type.extension;
    if (!_services.save) {
        failSave("no save dialog");
        return;
    }
    // The answer may come after the dialog has been destroyed. The guarded pointer is then null
    // and the answer is dropped.
    QPointer<StlExportDialog> self(this);
    _services.save(payload, [self](std::optional<std::string> path, std::string error) {
        if (!self) {
            return;
        }
        if (!error.empty()) {
            self->failSave(error);
            return;
        }
        // Reached on success and on cancelling. Without a path the user has cancelled, so the
        // dialog stays open with its choices and can save again; with a path it reports the file
        // and closes.
        self->setBusy(false);
        if (path) {
            notify(t("dialog.stlSavedAt", {{"path", *path}}), {ToastSeverity::Success});
            self->_services.dialogs.closeStlExport();
        }
    });
}

// The common end of a failed save: the reason goes to the log and to the user, and clearing busy
// makes another attempt possible.
void StlExportDialog::failSave(const std::string& reason) {
    consoleError("[StlExportDialog] 3D モデル保存失敗: " + reason);
    notify(t("dialog.stlSaveFailed", {{"reason", reason}}), {ToastSeverity::Error});
    setBusy(false);
}

void StlExportDialog::cancel() {
    // Ignored during a save, in line with the button being disabled then.
    if (!_busy) {
        _services.dialogs.closeStlExport();
    }
}

void StlExportDialog::setBusy(bool busy) {
    _busy = busy;
    refresh();
}

// Saving needs a finished preview with at least one mesh. The scope is checked against the stores
// as well, since the selection or the drawing may have changed since the count was made.
bool StlExportDialog::saveEnabled() const {
    const bool scopeHasObjects = _scope == ExportScope::All
                                     ? !_services.sources.objects.objects().empty()
                                     : selectedCount() > 0;
    return !_busy && _preview && _preview->meshCount > 0 && scopeHasObjects;
}

bool StlExportDialog::unitRowShown() const {
    return _kind != ModelExportKind::Usdz;
}

bool StlExportDialog::upAxisRowShown() const {
    return _kind != ModelExportKind::Usdz;
}

QString StlExportDialog::scaleText() const {
    return uiText("export.stl.previewScaleLabel") + " ×" +
           QString::fromStdString(formatExportScale(exportScale()));
}

QString StlExportDialog::boundsText() const {
    if (!_preview) {
        return {};
    }
    const QString unit = effectiveUnit();
    const int decimals = exportBoundsDecimals(unit.toStdString());
    const double s = exportScale();
    // The preview holds metres and is scaled only here, so a new unit or ratio needs no new count.
    // A side of 2.5 m at a scale of 20 is shown as 50, with as many decimals as the unit calls
    // for.
    const auto size = [&](double metres) { return QString::number(metres * s, 'f', decimals); };
    return uiText("export.stl.previewBoundsLabel2") + " " + size(_preview->size.x) + " × " +
           size(_preview->size.y) + " × " + size(_preview->size.z) + " " + unit;
}

QString StlExportDialog::meshCountText() const {
    return _preview ? groupedCount(_preview->meshCount) : QString();
}

QString StlExportDialog::triangleCountText() const {
    return _preview ? groupedCount(_preview->triangleCount) : QString();
}

// An empty string means there are numbers to show; refresh() uses exactly that to pick the preview
// page.
QString StlExportDialog::previewStateText() const {
    if (!_preview) {
        return uiText("export.stl.previewCalculating");
    }
    return _preview->meshCount == 0 ? uiText("export.stl.previewNoTargets") : QString();
}

QString StlExportDialog::saveLabel() const {
    if (!_busy) {
        return uiText("export.stl.saveButton");
    }
    const QString saving = uiText("export.stl.saveButtonProgress");
    // The check for a total above zero also prevents a division by zero; until then the label has
    // no percentage. Rounding down means 3 of 8 meshes shows 37%, and 100% appears only when all
    // are done.
    if (_saveJob && _saveJob->total > 0) {
        const int percent = int(std::floor(100.0 * double(_saveJob->done) / double(_saveJob->total)));
        return QString("%1 %2%").arg(saving).arg(percent);
    }
    return saving;
}

// Brings every widget in line with the fields. The choose methods, setBusy() and pollJob() all end
// here, so a new piece of state needs to be shown only in this one place.
void StlExportDialog::refresh() {
    const ModelExportKindInfo& info = kindInfo(_kind);
    // The entry's distance from the start of the table is its index, which equals its index in the
    // combo box.
    _kindBox->setCurrentIndex(int(&info - MODEL_EXPORT_KINDS.data()));
    _kindHint->setText(uiText(info.hintKey));
    if (_scopeChoice) {
        _scopeChoice->setValue(_scope == ExportScope::All ? "all" : "selected");
    }
    _usdzNote->setVisible(_kind == ModelExportKind::Usdz);
    _objNote->setVisible(_kind == ModelExportKind::Obj);
    _formatRow->setVisible(info.hasSubFormat);
    _glbFormat->setVisible(_kind == ModelExportKind::Glb);
    _binaryFormat->setVisible(_kind == ModelExportKind::Stl || _kind == ModelExportKind::Ply);
    const bool binary = binaryFormat();
    _glbFormat->setValue(_glb ? "glb" : "gltf");
    _binaryFormat->setValue(binary ? "binary" : "ascii");
    _formatHint->setText(_kind == ModelExportKind::Glb
                             ? uiText(_glb ? "export.stl.formatGlbHint" : "export.stl.formatGltfHint")
                             : uiText(binary ? "export.stl.formatBinaryHint" : "export.stl.formatAsciiHint"));
    _upAxisRow->setVisible(upAxisRowShown());
    _upAxisChoice->setValue(_upAxis);
    _upAxisHint->setText(uiText(_upAxis == "z" ? "export.stl.upAxisZHint" : "export.stl.upAxisYHint"));
    _originChoice->setValue(_centred ? "center" : "scene");
    _unitRow->setVisible(unitRowShown());
    _unitChoice->setValue(_unit);
    for (std::size_t i = 0; i < _ratioButtons.size(); ++i) {
        // In custom mode the first condition fails for every button, so all presets are cleared.
        _ratioButtons[i]->setChecked(_ratioMode == RatioMode::Preset &&
                                     EXPORT_SCALE_RATIOS[i] == _presetRatio);
    }
    _customLabel->setStyleSheet(_ratioMode == RatioMode::Custom ? "font-weight: 600;" : "");
    {
        // Without the blocker, setValue() would come back through valueChanged as if the user had
        // typed. At the first opening the box goes from 1 to the default 10 while a preset is
        // active, and that signal would switch the dialog to custom mode.
        const QSignalBlocker block(_customBox);
        _customBox->setValue(_customRatio);
    }
    const QString state = previewStateText();
    _previewState->setText(state);
    _previewStack->setCurrentIndex(state.isEmpty() ? 1 : 0);
    _meshCount->setText(meshCountText());
    _triangleCount->setText(triangleCountText());
    _scaleLine->setText(scaleText());
    _boundsLine->setText("⤢ " + boundsText());
    _cancelButton->setEnabled(!_busy);
    _saveButton->setLoadingLabel(saveLabel());
    _saveButton->setLoading(_busy);
    // saveEnabled() is also false during a save, so busy is excluded here: the button then shows
    // its loading state instead of being disabled by the caller.
    _saveButton->setDisabledByCaller(!saveEnabled() && !_busy);
}

}  // namespace tevro
