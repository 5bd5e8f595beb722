// The laser export dialog's board list, statistics, parameters and saving.
#include "app/motion/LaserExportDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/motion/LaserParamField.h"
#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

namespace {

constexpr LaserParamBounds MARGIN_BOUNDS{0, 20, 1};
constexpr LaserParamBounds KERF_BOUNDS{0, 0.5, 0.01};

// Snaps to the nearest step, then rounds to hundredths to drop floating-point residue, then
// clamps. With the kerf bounds 0.127 becomes 13 steps, so 0.13, and 0.7 ends at 0.5. The
// hundredths rounding means a step finer than 0.01 would not survive.
double clampToGrid(double value, const LaserParamBounds& b) {
    const double stepped = std::round(value / b.step) * b.step;
    return std::clamp(std::round(stepped * 100) / 100, b.min, b.max);
}

QLabel* smallMuted(const QString& words, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setWordWrap(true);
    label->setStyleSheet("color: palette(mid); font-size: 11px;");
    return label;
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    // The rule is tied to the object name because QLabel is a QFrame too; a plain QFrame rule
    // would also paint the background behind each label in the card.
    frame->setStyleSheet(
        "QFrame#laserCard { background: rgba(127, 127, 127, 0.10); border-radius: 8px; }");
    frame->setObjectName("laserCard");
    return frame;
}

QLabel* heading(const QString& words, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setStyleSheet("font-weight: 600;");
    return label;
}

}  // namespace

LaserExportDialog::LaserExportDialog(LaserExportServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)) {
    // This widget takes no room itself; what the user sees lives in the modal, and this object
    // holds the state and follows visibility.
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("export.laser.title");
    options.size = ModalOptions::Size::Lg;
    options.withFooter = true;
    options.widthPx = 960;
    options.widthShare = 0.92;
    options.heightShare = 0.88;
    _modal = new Modal(window, options);
    // A close request from the modal reaches the dialog store only while no save is running, the
    // same rule cancel() follows.
    _modal->onClose = [this] {
        if (!_saving) {
            _services.dialogs.closeLaserExport();
        }
    };
    build();
}

LaserExportDialog::~LaserExportDialog() {
    // The QPointer reads null if the modal was already destroyed, and deleting null does nothing,
    // so either order of destruction works.
    delete _modal.data();
}

Modal* LaserExportDialog::modal() const {
    return _modal.data();
}

void LaserExportDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // The reset runs only on the change from closed to open, so a repeated setVisible(true) keeps
    // the user's choices. It comes before setOpen so that the modal opens with its content already
    // filled.
    if (visible && !_modal->isOpen()) {
        resetForOpening();
    }
    _modal->setOpen(visible);
}

// Builds the widgets once, without any data. The empty state must be added first and the content
// second, since refresh() and emptyStateShown() address the pages as 0 and 1.
void LaserExportDialog::build() {
    _pages = new QStackedWidget(_modal->body());
    _modal->bodyLayout()->addWidget(_pages);

    // The empty state.
    auto* empty = new QWidget(_pages);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* icon = new MdiIcon(mdiIconPath("information-outline"), 1, empty);
    icon->setPixelSize(40);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto* emptyTitle = new QLabel(uiText("export.laser.emptyTitle"), empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setStyleSheet("font-weight: 600;");
    emptyColumn->addWidget(emptyTitle);
    auto* emptyHint = smallMuted(uiText("export.laser.emptyHint"), empty);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint);
    emptyColumn->addStretch(1);
    empty->setMinimumHeight(200);
    _pages->addWidget(empty);

    // Boards on the left, preview and cards on the right.
    auto* content = new QWidget(_pages);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(content);
    scroll->setFixedWidth(180);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet("QScrollArea { border-right: 1px solid palette(mid); }");
    auto* list = new QWidget(scroll);
    _boardList = new QVBoxLayout(list);
    _boardList->addWidget(heading(uiText("export.laser.boardListLabel"), list));
    // The heading stays at index 0 and this stretch stays last; rebuildBoardList() inserts the
    // radios between them.
    _boardList->addStretch(1);
    list->setAccessibleName(uiText("export.laser.boardListAria"));
    scroll->setWidget(list);
    columns->addWidget(scroll);
    _boardGroup = new QButtonGroup(this);
    // idClicked reports clicks, not setChecked(), so refresh() can check the selected radio
    // without coming back into chooseTarget().
    connect(_boardGroup, &QButtonGroup::idClicked, this, [this](int id) { chooseTarget(id); });

    auto* right = new QVBoxLayout;
    right->addWidget(heading(uiText("export.laser.preview"), content));
    _preview = new LaserPreview(content);
    right->addWidget(_preview);
    auto* cards = new QHBoxLayout;
    cards->addWidget(buildStats(content));
    cards->addWidget(buildParams(content), 1);
    right->addLayout(cards);
    right->addStretch(1);
    columns->addLayout(right, 1);
    _pages->addWidget(content);

    _cancelButton = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(_cancelButton, &QPushButton::clicked, this, &LaserExportDialog::cancel);
    _exportButton = new LoadingButton(uiText("export.laser.saveOutput"), Button::Variant::Primary);
    _exportButton->setLoadingLabel(uiText("export.laser.saving"));
    connect(_exportButton, &QPushButton::clicked, this, &LaserExportDialog::exportFile);
    _modal->footerLayout()->addWidget(_cancelButton);
    _modal->footerLayout()->addWidget(_exportButton);
}

QWidget* LaserExportDialog::buildStats(QWidget* parent) {
    QFrame* frame = card(parent);
    frame->setFixedWidth(288);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(heading(uiText("export.laser.statsTitle"), frame));
    auto* grid = new QGridLayout;
    // Adds one caption and value pair below the rows already there and hands the value label back
    // through the pointer, so refresh() can fill it later.
    const auto line = [&](const char* key, QLabel** value) {
        const int row = grid->rowCount();
        grid->addWidget(smallMuted(uiText(key), frame), row, 0);
        *value = new QLabel(frame);
        (*value)->setStyleSheet("font-weight: 600;");
        (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(*value, row, 1);
    };
    line("export.laser.statsBoardSize", &_boardSize);
    line("export.laser.statsPartCount", &_partCount);
    line("export.laser.statsCutLength", &_cutLength);
    column->addLayout(grid);
    _overflow = new QLabel(frame);
    _overflow->setWordWrap(true);
    _overflow->setStyleSheet("color: #d32f2f;");
    column->addWidget(_overflow);
    column->addStretch(1);
    return frame;
}

QWidget* LaserExportDialog::buildParams(QWidget* parent) {
    QFrame* frame = card(parent);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(heading(uiText("export.laser.paramsHeader"), frame));
    column->addWidget(new QLabel(uiText("export.laser.formatLabelInline"), frame));
    // The option keys are the very strings _format holds, so refresh() can pass _format straight
    // back to the choice.
    _formatChoice = new ChoiceGroup({{"svg", "SVG"}, {"dxf", "DXF"}}, "svg", frame);
    _formatChoice->setAccessibleName(uiText("export.laser.formatLabelInline"));
    _formatChoice->onChange = [this](const QString& v) { chooseFormat(v); };
    column->addWidget(_formatChoice);
    _formatHint = smallMuted({}, frame);
    column->addWidget(_formatHint);

    _margin = new LaserParamField(uiText("export.laser.paramOuterMargin"), "mm", MARGIN_BOUNDS,
                                  uiText("export.laser.paramOuterMarginHint"), frame);
    // The edit makes a round trip: setMargin() snaps the value and stores it, then refresh()
    // writes the stored value back into the field. The kerf field works the same way.
    _margin->onChange = [this](double v) { setMargin(v); };
    column->addWidget(_margin);
    _kerf = new LaserParamField(uiText("export.laser.paramKerfCompensation"), "mm", KERF_BOUNDS,
                                uiText("export.laser.paramKerfCompensationHint"), frame);
    _kerf->onChange = [this](double v) { setKerf(v); };
    column->addWidget(_kerf);
    column->addWidget(smallMuted(uiText("export.laser.paramKerfNote"), frame));
    return frame;
}

// Takes a fresh copy of the cut list's pieces and returns each setting to its default. _selected
// is -1 exactly when there are no targets, which the other methods rely on before indexing. The
// radios must be rebuilt before refresh(), which checks the one whose id is _selected.
void LaserExportDialog::resetForOpening() {
    _targets = _services.targets ? _services.targets() : std::vector<LaserTarget>{};
    _selected = _targets.empty() ? -1 : 0;
    _params = LASER_EXPORT_DEFAULTS;
    _format = "svg";
    _saving = false;
    rebuildBoardList();
    _preview->setZoom(1);
    refresh();
}

void LaserExportDialog::rebuildBoardList() {
    // buttons() returns its list by value, so removing entries from the group does not disturb the
    // loop.
    for (QAbstractButton* b : _boardGroup->buttons()) {
        _boardGroup->removeButton(b);
        delete b;
    }
    QWidget* list = _boardList->parentWidget();
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        auto* radio = new QRadioButton(list);
        const QString name = QString::fromStdString(_targets[i].displayName);
        // The name is cut to 150 pixels to fit the 180 pixel wide column; the tooltip carries it
        // in full.
        radio->setText(radio->fontMetrics().elidedText(name, Qt::ElideRight, 150));
        radio->setToolTip(plainToolTip(name));
        // The button id is the index into _targets, which is what chooseTarget() receives on a
        // click.
        _boardGroup->addButton(radio, int(i));
        // The + 1 skips the heading: target 0 goes to layout index 1, target 1 to index 2, and the
        // stretch is pushed down each time.
        _boardList->insertWidget(int(i) + 1, radio);
    }
}

void LaserExportDialog::chooseTarget(int index) {
    // Choosing the board already selected changes nothing, so its zoom is kept; only a real change
    // of board sets the zoom back to 1.
    if (index < 0 || index >= int(_targets.size()) || index == _selected) {
        return;
    }
    _selected = index;
    _preview->setZoom(1);
    refresh();
}

void LaserExportDialog::chooseFormat(const QString& format) {
    // Anything other than "dxf" falls back to "svg", so _format holds one of these two and the
    // later tests need to compare with "dxf" only.
    _format = format == "dxf" ? "dxf" : "svg";
    refresh();
}

void LaserExportDialog::setMargin(double mm) {
    // Rounding and clamping both let NaN through, so without this check it would reach the layout
    // and the exported sheet. The previous margin stays.
    if (std::isnan(mm)) {
        return;
    }
    // Whole millimetres from 0 to 20: 7.4 is stored as 7, and 25 as 20.
    _params.marginMm = clampToGrid(mm, MARGIN_BOUNDS);
    refresh();
}

void LaserExportDialog::setKerf(double mm) {
    if (std::isnan(mm)) {
        return;
    }
    // Hundredths of a millimetre from 0 to 0.5, by the same snapping as the margin.
    _params.kerfMm = clampToGrid(mm, KERF_BOUNDS);
    refresh();
}

bool LaserExportDialog::emptyStateShown() const {
    return _pages->currentIndex() == 0;
}

// Serves both as the enabled state of the button and as the guard in exportFile(), so a direct
// call obeys the same rule as a click.
bool LaserExportDialog::exportEnabled() const {
    return !_saving && _selected >= 0;
}

// Brings each widget in line with the state fields. The setters change a field and then call this,
// so a new setting needs its widget updated here. Statistics and preview are computed anew each
// time from the selected target and the current parameters.
void LaserExportDialog::refresh() {
    _pages->setCurrentIndex(_targets.empty() ? 0 : 1);
    // With _selected at -1 no button has that id, the lookup gives null and nothing is checked.
    if (QAbstractButton* b = _boardGroup->button(_selected)) {
        b->setChecked(true);
    }
    _margin->setValue(_params.marginMm);
    _kerf->setValue(_params.kerfMm);
    _formatChoice->setValue(_format);
    _formatHint->setText(formatHintText());
    if (_selected >= 0) {
        const LaserTarget& target = _targets[std::size_t(_selected)];
        // Must run before the labels below are set, because the part count, cut length and
        // overflow texts read _stats.
        _stats = laserSheetStats(target, _params);
        _preview->setSheet(layoutLaserShapes(target, _params),
                           {double(target.svgWidthMm), double(target.svgHeightMm)});
    } else {
        _stats = {};
        // Without a board the preview goes back to no shapes on the 1 × 1 sheet it starts with, so
        // nothing of an earlier board remains.
        _preview->setSheet({}, {1, 1});
    }
    _boardSize->setText(boardSizeText());
    _partCount->setText(partCountText());
    _cutLength->setText(cutLengthText());
    _overflow->setText(overflowText());
    // An empty label is hidden so that it takes no space in the card.
    _overflow->setVisible(!overflowText().isEmpty());
    _exportButton->setLoading(_saving);
    _exportButton->setDisabledByCaller(!exportEnabled());
    _cancelButton->setEnabled(!_saving);
}

QString LaserExportDialog::boardSizeText() const {
    if (_selected < 0) {
        return {};
    }
    const LaserTarget& target = _targets[std::size_t(_selected)];
    // Height comes before width: a target with width 300 and height 600 reads "600 × 300 mm".
    return QString("%1 × %2 mm").arg(target.svgHeightMm).arg(target.svgWidthMm);
}

QString LaserExportDialog::partCountText() const {
    return _selected < 0 ? QString()
                         : QString("%1 %2").arg(_stats.partCount).arg(uiText("export.laser.partUnit"));
}

QString LaserExportDialog::cutLengthText() const {
    if (_selected < 0) {
        return {};
    }
    const QLocale locale(QString::fromStdString(localeForLanguage()));
    // The cast drops a fraction instead of rounding it, so 1234.9 reads "1,234 mm" in an English
    // locale; the grouping mark follows the interface language.
    return locale.toString(qlonglong(_stats.totalCutLengthMm)) + " mm";
}

QString LaserExportDialog::overflowText() const {
    if (_selected < 0 || !_stats.hasOverflow) {
        return {};
    }
    return QString::fromStdString(t("export.laser.statsOverflow", {{"count", _stats.overflowCount}}));
}

QString LaserExportDialog::formatHintText() const {
    return uiText(_format == "dxf" ? "export.laser.paramFormatDxfHint"
                                 : "export.laser.paramFormatSvgHint");
}

QString LaserExportDialog::marginHintText() const {
    return _margin->hintText();
}

QString LaserExportDialog::kerfHintText() const {
    return _kerf->hintText();
}

NumberInput* LaserExportDialog::marginInput() const {
    return _margin->input();
}

NumberInput* LaserExportDialog::kerfInput() const {
    return _kerf->input();
}

QSlider* LaserExportDialog::marginSlider() const {
    return _margin->slider();
}

QSlider* LaserExportDialog::kerfSlider() const {
    return _kerf->slider();
}

// Goes through refresh() so that the loading label, the export button and the cancel button change
// together with the flag.
void LaserExportDialog::setSaving(bool saving) {
    _saving = saving;
    refresh();
}

// Builds the file text in memory first, then hands it to the save service and waits for its answer
// in the callback. Each way out after setSaving(true) must end in setSaving(false), directly or
// through failSave(); otherwise the dialog could be neither cancelled nor used to export again.
void LaserExportDialog::exportFile() {
    if (!exportEnabled()) {
        return;
    }
    // A copy, so the text and the file name come from the same board even if the target list is
    // replaced meanwhile.
    const LaserTarget target = _targets[std::size_t(_selected)];
    const bool dxf = _format == "dxf";
    // Set before the work begins, so that a second call is turned away by the check above until
    // this one has ended.
    setSaving(true);
    std::string contents;
    try {
        // Uses the same target and parameters as the preview, so margin and kerf apply to the file
        // as they are shown in the fields.
        contents = dxf ? buildSheetDxf(target, _params) : buildSheetSvg(target, _params);
    } catch (const std::exception& e) {
        failSave(e.what());
        return;
    }
    if (!_services.save) {
        failSave("no save dialog");
        return;
    }
    const std::string title = _services.drawingTitle ? _services.drawingTitle() : std::string();
    const std::string formatName = dxf ? "DXF" : "SVG";
    // The answer may arrive after the dialog is gone. The QPointer is null by then and the
    // callback returns without touching any member.
    QPointer<LaserExportDialog> self(this);
    _services.save(contents, laserFileBaseName(title, target),
                   t(dxf ? "dialog.fileFilterDxf" : "dialog.fileFilterSvg"), dxf ? "dxf" : "svg",
                   [self, formatName](std::optional<std::string> path, std::string error) {
                       // There are three outcomes: an error text means failure, no error and no
                       // path means the user cancelled, and a path means the file was written.
                       // formatName is captured by value because exportFile() may have returned by
                       // then.
                       if (!self) {
                           return;
                       }
                       if (!error.empty()) {
                           self->failSave(error);
                           return;
                       }
                       // Saving ends for a cancelled answer as well, which leaves the dialog open
                       // with its settings; only a path brings the message and closes it.
                       self->setSaving(false);
                       if (path) {
                           notify(t("dialog.laserSavedAtFmt",
                                    {{"format", formatName}, {"path", *path}}),
                                  {ToastSeverity::Success});
                           self->_services.dialogs.closeLaserExport();
                       }
                   });
}

// Logs the reason, shows it to the user and ends the saving state. The dialog stays open with its
// settings, so the export can be tried again.
void LaserExportDialog::failSave(const std::string& reason) {
    consoleError("[LaserExportDialog] 出力保存失敗: " + reason);
    notify(t("dialog.laserSaveFailed", {{"reason", reason}}), {ToastSeverity::Error});
    setSaving(false);
}

void LaserExportDialog::cancel() {
    if (!_saving) {
        _services.dialogs.closeLaserExport();
    }
}

}  // namespace tevro
