/*
 * Gathers the choices for a cut-list PDF, shows the resulting sheets and hands the same input to
 * the composer when saving. Work runs down a chain: scheduleRender() waits and calls renderNow()
 * for the drawing pages, refreshTables() remakes the table images, refreshPreview() composes the
 * sheets into labels, and refreshControls() sets the buttons and texts. A change enters the chain
 * at the step it affects, so a ticked table renders no drawing page again. _rendering and _saving
 * lock the choices meanwhile, and one timer id serves both the render delay and the wait before a
 * save.
 */
#include "app/cutlist/CutListPdfPreviewDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>
#include <cmath>

#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/renderCutListPages.h"
#include "app/panels/Button.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/Modal.h"
#include "app/panels/TimerSource.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/pdfFileNames.h"
#include "core/paint/PaintSource.h"

namespace tevro {
namespace {

// The window it had before it was drawn as the other dialogs are.
constexpr int DIALOG_WIDTH_PX = 960;
constexpr int DIALOG_HEIGHT_PX = 720;
constexpr int OPTIONS_WIDTH_PX = 200;
constexpr int PAGE_GAP_PX = 16;
constexpr double PREVIEW_ZOOM_STEP = 0.1;
// save() waits this long twice, 32 ms in all, before it composes.
constexpr int FRAME_MS = 16;

// This order is shared: the option keys below, PDF_SUMMARY_NAMES, tablesWithRows() and _tableBoxes
// are all read with the same index, so a new kind must take the same place in each of them.
const PdfSummary TABLE_KINDS[] = {PdfSummary::CutList, PdfSummary::Paint, PdfSummary::Screw,
                                  PdfSummary::Parts};
const char* const TABLE_OPTION_KEYS[] = {
    "cutlist.pdfSummaryMaterialOpt", "cutlist.pdfSummaryPaintOpt", "cutlist.pdfSummaryScrewOpt",
    "cutlist.pdfSummaryPartsOpt"};

QLabel* legend(const char* key, QWidget* parent) {
    auto* label = new QLabel(uiText(key), parent);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* smallText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

// Both starting and cancelling must go through this choice, since an id means something only to
// the source that gave it.
TimerSource& timersOf(TimerSource* timers) {
    return timers ? *timers : TimerSource::system();
}

}  // namespace

CutListPdfPreviewDialog::CutListPdfPreviewDialog(CutListPdfPreviewServices services,
                                                 const std::string& drawingTitle, QWidget* window)
    : QWidget(window), _s(services), _title(drawingTitle) {
    setObjectName("cutListPdfPreviewDialog");
    // This widget has no size of its own and serves as a handle: setVisible() passes its state on
    // to the Modal, which holds what the user sees.
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("cutlist.pdfTitle");
    options.size = ModalOptions::Size::Lg;
    options.widthPx = DIALOG_WIDTH_PX;
    options.heightPx = DIALOG_HEIGHT_PX;
    // A stray click beside the box must not throw the choices away.
    options.disableOverlayClose = true;
    options.withFooter = true;
    _modal = new Modal(window, options);
    _modal->setObjectName("cutListPdfPreview");
    // Closing from the Modal's side takes the same path as the cancel button, so onClosed is
    // called either way.
    _modal->onClose = [this] { closeDialog(); };
    // The orientation has to be settled before buildOptions() runs, because the radio buttons take
    // their first checked state from it.
    _orientation = suggestPdfOrientation(_s.manager.Diagram());
    _figures.summary = _s.manager.Summarize();
    takeAggregates();

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(buildPreviewArea(), 1);
    body->addWidget(buildOptions());
    _modal->bodyLayout()->addLayout(body, 1);
    buildFooter();

    _managerChanges = _s.manager.subscribeChange([this] {
        _figures.summary = _s.manager.Summarize();
        refreshTables();
    });
    // Paint, screws and parts are counted from the design's objects, so they are taken again here.
    // The stock summary is the manager's and is taken again on the manager's own notice above.
    _objectChanges = _s.manager.design().objects.subscribe([this](const auto&) {
        takeAggregates();
        refreshTables();
    });
    if (_s.paintChanges) {
        _paintChanges = _s.paintChanges([this] {
            takeAggregates();
            refreshTables();
        });
    }
    // Clicking a table box only writes its toggle to the settings. This subscription carries the
    // change on into the tables, the boxes and the preview.
    _settingsChanges = _s.settings.subscribe([this](const SettingsState&) { refreshTables(); });
    _languageChanges =
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { scheduleRender(); });
    // At this point _pages is still unset, so the preview shows its rendering text until the
    // delayed first render is done.
    refreshTables();
    scheduleRender();
}

CutListPdfPreviewDialog::~CutListPdfPreviewDialog() {
    // The waiting callback holds a plain pointer to this dialog and would run on a destroyed
    // object if it were left to fire.
    if (_pendingTimer) {
        timersOf(_s.timers).cancelTimer(_pendingTimer);
    }
    // The Modal was made with the window rather than this widget, so it is deleted by hand. The
    // QPointer reads null if the Modal has already gone, and deleting null does nothing.
    delete _modal.data();
}

Modal* CutListPdfPreviewDialog::modal() const {
    return _modal.data();
}

void CutListPdfPreviewDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    _modal->setOpen(visible);
}

// The dialog is hidden before onClosed is called, so the listener already finds it closed.
void CutListPdfPreviewDialog::closeDialog() {
    setVisible(false);
    if (onClosed) {
        onClosed();
    }
}

const PaintSource& CutListPdfPreviewDialog::paints() const {
    return _s.paints ? *_s.paints : paintSource();
}

void CutListPdfPreviewDialog::takeAggregates() {
    _figures.takeAggregates(_s.manager.design().objects.objects(), paints());
}

// In the order of the table boxes.
std::array<bool, 4> CutListPdfPreviewDialog::tablesWithRows() const {
    return {hasTableRows(_figures.summary), hasTableRows(_figures.paint),
            hasTableRows(_figures.screws), hasTableRows(_figures.parts)};
}

// The paper has no field here: it is read from the settings at each call. A radio button therefore
// only writes the settings, and the next render, table layout or save sees the new size.
PaperSize CutListPdfPreviewDialog::paper() const {
    return _s.settings.state().lastPaperSize;
}

QWidget* CutListPdfPreviewDialog::buildOptions() {
    auto* panel = new QWidget(_modal->body());
    panel->setFixedWidth(OPTIONS_WIDTH_PX);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    col->addWidget(legend("cutlist.pdfPaperSize", panel));
    _paperGroup = new QButtonGroup(panel);
    const std::pair<PaperSize, const char*> papers[] = {
        {PaperSize::A4, "cutlist.pdfPaperSizeA4"}, {PaperSize::Letter, "cutlist.pdfPaperSizeLetter"}};
    for (const auto& [size, key] : papers) {
        auto* radio = new QRadioButton(uiText(key), panel);
        radio->setObjectName(size == PaperSize::A4 ? "paper-a4" : "paper-letter");
        radio->setChecked(paper() == size);
        // The enum's value doubles as the button's id, which is what lets the idClicked handler
        // cast the id straight back to a PaperSize.
        _paperGroup->addButton(radio, int(size));
        col->addWidget(radio);
    }
    connect(_paperGroup, &QButtonGroup::idClicked, this, [this](int id) {
        _s.settings.setLastPaperSize(PaperSize(id));
        scheduleRender();
    });

    col->addWidget(legend("cutlist.pdfOrientation", panel));
    _orientationGroup = new QButtonGroup(panel);
    const std::pair<PdfOrientation, const char*> orientations[] = {
        {PdfOrientation::Portrait, "cutlist.pdfOrientationPortrait"},
        {PdfOrientation::Landscape, "cutlist.pdfOrientationLandscape"}};
    for (const auto& [o, key] : orientations) {
        auto* radio = new QRadioButton(uiText(key), panel);
        radio->setObjectName(o == PdfOrientation::Portrait ? "portrait" : "landscape");
        radio->setChecked(_orientation == o);
        _orientationGroup->addButton(radio, int(o));
        col->addWidget(radio);
    }
    // Unlike the paper, the orientation is not written to the settings. It lives as long as this
    // dialog and starts from the suggestion made for the diagram.
    connect(_orientationGroup, &QButtonGroup::idClicked, this, [this](int id) {
        _orientation = PdfOrientation(id);
        scheduleRender();
    });
    col->addWidget(smallText(uiText("cutlist.pdfOrientationHint"), panel));

    col->addWidget(legend("cutlist.pdfIncludeSummariesLegend", panel));
    for (std::size_t i = 0; i < std::size(TABLE_KINDS); ++i) {
        auto* box = new QCheckBox(uiText(TABLE_OPTION_KEYS[i]), panel);
        box->setObjectName(QString::fromUtf8(PDF_SUMMARY_NAMES[i].second));
        const PdfSummary kind = TABLE_KINDS[i];
        // It must be clicked and not toggled: refreshTables() calls setChecked() on these boxes,
        // which emits toggled as well and would write the setting back from inside its own notice.
        connect(box, &QCheckBox::clicked, this,
                [this, kind](bool on) { _s.settings.setPdfSummaryToggle(kind, on); });
        _tableBoxes.push_back(box);
        col->addWidget(box);
    }
    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    _paperInfo = smallText({}, panel);
    _paperInfo->setObjectName("paperInfo");
    _pagesInfo = smallText({}, panel);
    _pagesInfo->setObjectName("pagesInfo");
    col->addWidget(_paperInfo);
    col->addWidget(_pagesInfo);
    col->addWidget(smallText(uiText("cutlist.pdfBackgroundNote"), panel));
    col->addStretch(1);
    return panel;
}

QWidget* CutListPdfPreviewDialog::buildPreviewArea() {
    auto* area = new QWidget(_modal->body());
    auto* stack = new QVBoxLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    _status = new QLabel(area);
    _status->setObjectName("previewStatus");
    _status->setAlignment(Qt::AlignCenter);
    _status->setForegroundRole(QPalette::PlaceholderText);
    // The status text and the scroll area take turns in this space: refreshPreview() shows the one
    // and hides the other, depending on whether there are pages.
    stack->addWidget(_status, 1);
    _scroll = new QScrollArea(area);
    _scroll->setObjectName("previewPages");
    _scroll->setWidgetResizable(true);
    // Wheel and resize events arrive at the viewport, not at the scroll area, so the filter has to
    // sit there.
    _scroll->viewport()->installEventFilter(this);
    _pageColumn = new QWidget;
    _pageLayout = new QVBoxLayout(_pageColumn);
    _pageLayout->setSpacing(PAGE_GAP_PX);
    _pageLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _scroll->setWidget(_pageColumn);
    stack->addWidget(_scroll, 1);
    // The veil lies over the pages as a child of the scroll area and is in no layout, so
    // eventFilter() has to give it its size on each resize.
    _veil = new QLabel(uiText("cutlist.pdfRendering"), _scroll);
    _veil->setObjectName("renderingVeil");
    _veil->setAlignment(Qt::AlignCenter);
    // The pages below can still be scrolled while the veil is up.
    _veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    _veil->setStyleSheet("background: rgba(255, 255, 255, 102);");
    _veil->hide();

    _zoomBar = new QWidget(area);
    auto* zoomRow = new QHBoxLayout(_zoomBar);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    auto* out = new Button(QStringLiteral("−"), Button::Variant::Ghost, Button::Size::Sm, _zoomBar);
    out->setObjectName("zoomOut");
    out->setAccessibleName(uiText("dialog.pdfZoomOut"));
    _zoomReset = new Button({}, Button::Variant::Ghost, Button::Size::Sm, _zoomBar);
    _zoomReset->setObjectName("zoomReset");
    _zoomReset->setAccessibleName(uiText("dialog.pdfZoomReset"));
    _zoomReset->setToolTip(uiText("dialog.pdfZoomResetTip"));
    auto* in = new Button(QStringLiteral("＋"), Button::Variant::Ghost, Button::Size::Sm, _zoomBar);
    in->setObjectName("zoomIn");
    in->setAccessibleName(uiText("dialog.pdfZoomIn"));
    connect(out, &QAbstractButton::clicked, this, [this] { setZoom(_zoom - PREVIEW_ZOOM_STEP); });
    connect(_zoomReset, &QAbstractButton::clicked, this, [this] { setZoom(1); });
    connect(in, &QAbstractButton::clicked, this, [this] { setZoom(_zoom + PREVIEW_ZOOM_STEP); });
    zoomRow->addStretch(1);
    zoomRow->addWidget(out);
    zoomRow->addWidget(_zoomReset);
    zoomRow->addWidget(in);
    _zoomOut = out;
    _zoomIn = in;
    stack->addWidget(_zoomBar);
    return area;
}

void CutListPdfPreviewDialog::buildFooter() {
    _cancel = new Button(uiText("common.cancel"), Button::Variant::Default, Button::Size::Md);
    _cancel->setObjectName("cancel");
    connect(_cancel, &QAbstractButton::clicked, this, [this] { closeDialog(); });
    _saveButton = new LoadingButton(uiText("cutlist.pdfSaveLabel"), Button::Variant::Primary,
                                    Button::Size::Md);
    _saveButton->setObjectName("save");
    _saveButton->setLoadingLabel(uiText("cutlist.pdfSavingLabel"));
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    _modal->footerLayout()->addWidget(_cancel);
    _modal->footerLayout()->addWidget(_saveButton);
}

void CutListPdfPreviewDialog::setZoom(double zoom) {
    // Rounding to hundredths keeps repeated steps from drifting: 0.7 + 0.1 gives
    // 0.7999999999999999 in doubles and is put back to 0.8. At the lower end 0.5 - 0.1 is clamped
    // to 0.5 again, equals the present zoom and rebuilds nothing.
    const double next = std::clamp(std::round(zoom * 100) / 100, MIN_ZOOM, MAX_ZOOM);
    if (next == _zoom) {
        return;
    }
    _zoom = next;
    refreshPreview();
}

bool CutListPdfPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            const int dy = wheel->angleDelta().y();
            if (dy != 0) {
                setZoom(_zoom + (dy > 0 ? PREVIEW_ZOOM_STEP : -PREVIEW_ZOOM_STEP));
            }
            // The event is swallowed even when dy is 0, as with a sideways wheel, so that a zoom
            // gesture never scrolls the pages too.
            return true;
        }
    }
    // Only a new page size builds the previews again: rebuilt at every resize, the
    // previews went while the scroll bar came and went with them, over and over,
    // and the area stayed blank.
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        _veil->setGeometry(_scroll->rect());
        if (previewPageSize() != _previewPageSize) {
            refreshPreview();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each call starts the delay over: with changes at 0 ms and 30 ms there is one render, at about 80
// ms. _rendering is set at once rather than when the work begins, so the choices are locked and
// save() refuses during the wait as well.
void CutListPdfPreviewDialog::scheduleRender() {
    TimerSource& timers = timersOf(_s.timers);
    if (_pendingTimer) {
        timers.cancelTimer(_pendingTimer);
    }
    _rendering = true;
    refreshControls();
    _pendingTimer = timers.startTimer(DEBOUNCE_MS, [this] {
        // Zero stands for no timer waiting. It is cleared before the work so that a later call
        // does not cancel an id already spent.
        _pendingTimer = 0;
        renderNow();
    });
}

void CutListPdfPreviewDialog::renderNow() {
    ++_renderCount;
    CutListPagesResult result = renderCutListPages(_s.manager.Diagram(), _s.manager.environment(),
                                                   _orientation, paper(), _title);
    _renderFailed = !result.error.empty();
    if (_renderFailed) {
        consoleError("[CutListPdfPreviewDialog] preview failed: " + result.error);
        notify(t("dialog.pdfPreviewFailed", {{"reason", result.error}}),
               {.severity = ToastSeverity::Error});
        // An empty list is not the same as none: none means not rendered yet, while an empty list
        // with _renderFailed set makes refreshPreview() show the failure text.
        _pages = std::vector<QImage>{};
        _lastPageBottomMm = 0;
    } else {
        _pages = result.pages ? std::move(result.pages->images) : std::vector<QImage>{};
        _lastPageBottomMm = result.pages ? result.pages->lastPageBottomMm : 0;
    }
    // This has to come before refreshTables(), whose chain ends in refreshControls() and would
    // otherwise leave the choices locked and the veil up.
    _rendering = false;
    refreshTables();
}

void CutListPdfPreviewDialog::refreshTables() {
    const PdfSummaryToggles toggles = _s.settings.state().pdfSummaryToggles;
    // The table images are made for the drawing width of the present page, so a change of paper or
    // orientation has to pass through here even when the figures stay the same.
    const double width = cutListPageGeometry(_orientation, paper()).drawWidthMm;
    _tables = cutListTables(_figures.included(toggles), width);
    const std::array<bool, 4> nonEmpty = tablesWithRows();
    for (std::size_t i = 0; i < _tableBoxes.size(); ++i) {
        // The box follows the stored toggle even if its table has no rows. Such a box may stay
        // ticked but is dimmed, and refreshControls() reads the emptyTable property to disable it.
        _tableBoxes[i]->setChecked(toggles.get(TABLE_KINDS[i]));
        _tableBoxes[i]->setProperty("emptyTable", !nonEmpty[i]);
        _tableBoxes[i]->setForegroundRole(nonEmpty[i] ? QPalette::WindowText
                                                      : QPalette::PlaceholderText);
    }
    refreshPreview();
}

// The preview and the save both take their input from here, so what is composed for the file rests
// on the same pages, tables and paper as what is shown.
CutListPdfInput CutListPdfPreviewDialog::pdfInput() const {
    CutListPdfInput input;
    if (_pages) {
        input.pageImages = *_pages;
    }
    input.lastPageBottomMm = _lastPageBottomMm;
    input.drawingTitle = _title;
    input.orientation = _orientation;
    input.paper = paper();
    input.tables = _tables;
    return input;
}

void CutListPdfPreviewDialog::refreshPreview() {
    // takeAt() gives up the layout item, and deleting that item does not delete its widget, so
    // both are deleted. Left alone, the old page labels would remain in the column as children.
    while (QLayoutItem* item = _pageLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool havePages = _pages && !_pages->empty();
    _status->setVisible(!havePages);
    _scroll->setVisible(havePages);
    _veil->setVisible(havePages && _rendering);
    if (!havePages) {
        // The order of the tests matters: no list at all means still rendering, an empty one after
        // an error means failure, and an empty one without an error means there was nothing to
        // draw.
        _status->setText(uiText(!_pages          ? "cutlist.pdfRendering"
                                : _renderFailed ? "cutlist.pdfRenderFailed"
                                                : "cutlist.pdfNoTargets"));
    } else {
        // Remembered so that the resize handler can tell a resize that changes the page size from
        // one that does not.
        _previewPageSize = previewPageSize();
        const int w = _previewPageSize.width();
        const int h = _previewPageSize.height();
        int n = 0;
        for (const CutListSheet& sheet : composeCutListSheets(pdfInput())) {
            QImage page(w, h, QImage::Format_RGB32);
            page.fill(Qt::white);
            // The painter is a temporary that ends with this statement, so painting on the image
            // is over before it is turned into a pixmap below.
            QPainter(&page).drawImage(QRect(0, 0, w, h), sheet.image);
            auto* label = new QLabel(_pageColumn);
            label->setObjectName(QString("page%1").arg(++n));
            // A sheet with a caption is announced by that caption, any other by its number. The
            // number was already raised in the line above, so it matches the object name.
            label->setAccessibleName(
                sheet.caption ? uiText("dialog.pdfSummarySeparateAltTpl",
                                       {{"label", sheet.caption->toStdString()}})
                              : uiText("dialog.pdfPreviewAltTpl", {{"n", n}}));
            label->setPixmap(QPixmap::fromImage(page));
            label->setFixedSize(w, h);
            _pageLayout->addWidget(label, 0, Qt::AlignHCenter);
            label->show();  // now: a page shown only on the next turn leaves the column empty meanwhile
        }
    }
    refreshControls();
}

// Fits a page into both the viewport's width and three quarters of the box's height, then applies
// the zoom. For a 210 by 297 mm page, a viewport 600 wide and a box 720 high, the bounds are 568
// and about 381.8, so at zoom 1 the page is 382 by 540. The lower bounds of 1 keep a viewport
// narrower than the two gaps from giving a negative size.
QSize CutListPdfPreviewDialog::previewPageSize() const {
    const CutListPageGeometry g = cutListPageGeometry(_orientation, paper());
    const double fit = std::min(double(_scroll->viewport()->width() - 2 * PAGE_GAP_PX),
                                0.75 * _modal->box()->height() * g.widthMm / g.heightMm);
    const int w = std::max(1, int(std::lround(std::max(1.0, fit) * _zoom)));
    return {w, std::max(1, int(std::lround(w * g.heightMm / g.widthMm)))};
}

void CutListPdfPreviewDialog::refreshControls() {
    const bool busy = _rendering || _saving;
    for (QAbstractButton* b : _paperGroup->buttons()) {
        b->setEnabled(!busy);
    }
    for (QAbstractButton* b : _orientationGroup->buttons()) {
        b->setEnabled(!busy);
    }
    for (QCheckBox* box : _tableBoxes) {
        box->setEnabled(!busy && !box->property("emptyTable").toBool());
    }
    _zoomOut->setEnabled(_zoom > MIN_ZOOM);
    _zoomIn->setEnabled(_zoom < MAX_ZOOM);
    _zoomReset->setText(QString::number(std::lround(_zoom * 100)) + "%");
    _cancel->setEnabled(!_saving);
    _saveButton->setLoading(_saving);
    // These are the same conditions save() tests for itself, since save() is public and can be
    // called without the button.
    _saveButton->setDisabledByCaller(busy || !_pages || _pages->empty());
    const QString paperName = paper() == PaperSize::Letter ? "Letter" : "A4";
    const QString orientation = uiText(_orientation == PdfOrientation::Portrait
                                           ? "cutlist.pdfPaperPortrait"
                                           : "cutlist.pdfPaperLandscape");
    _paperInfo->setText(
        uiText("cutlist.pdfPaperLabel", {{"paper", (paperName + " " + orientation).toStdString()}}));
    _pagesInfo->setText(infoText());
}

// The number counts the drawing pages only. A table is added by name after a plus sign, and only
// if it is both ticked and has rows.
QString CutListPdfPreviewDialog::infoText() const {
    const int count = drawingPageCount();
    QString pages = count > 0 ? uiText("cutlist.pdfPagesUnit", {{"n", count}})
                              : uiText("cutlist.pdfPagesEmpty");
    const PdfSummaryToggles toggles = _s.settings.state().pdfSummaryToggles;
    const std::array<bool, 4> nonEmpty = tablesWithRows();
    for (std::size_t i = 0; i < std::size(TABLE_KINDS); ++i) {
        if (toggles.get(TABLE_KINDS[i]) && nonEmpty[i]) {
            pages += " + " + uiText(TABLE_OPTION_KEYS[i]);
        }
    }
    return uiText("cutlist.pdfPagesLabel", {{"pages", pages.toStdString()}});
}

void CutListPdfPreviewDialog::save() {
    if (_saving || _rendering || !_pages || _pages->empty()) {
        return;
    }
    _saving = true;
    refreshControls();
    // Two frames, so that "Saving..." is on screen before the composition holds the thread.
    TimerSource& timers = timersOf(_s.timers);
    // The outer callback puts the inner timer's id in place of its own, so the destructor can
    // cancel whichever of the two is still waiting.
    _pendingTimer = timers.startTimer(FRAME_MS, [this, &timers] {
        _pendingTimer = timers.startTimer(FRAME_MS, [this] {
            _pendingTimer = 0;
            composeAndSave();
        });
    });
}

void CutListPdfPreviewDialog::composeAndSave() {
    const PdfDocument document = composeCutListPdf(pdfInput());
    // Every way out of a save passes through here, so the controls are unlocked after a failure
    // too. An empty error means there is nothing to report.
    const auto finish = [this](const std::string& error) {
        _saving = false;
        refreshControls();
        if (!error.empty()) {
            consoleError("[CutListPdfPreviewDialog] PDF save failed: " + error);
            notify(t("dialog.pdfSaveFailed", {{"reason", error}}), {.severity = ToastSeverity::Error});
        }
    };
    if (!document.error.empty()) {
        finish(document.error);
        return;
    }
    QPointer<CutListPdfPreviewDialog> self = this;
    savePdfDocument(_s.files, document, cutListPdfFileName(_title),
                    [self, finish](PdfSaveOutcome outcome) {
                        // The outcome may arrive after the dialog has been destroyed. The test
                        // must come before finish(), which holds a plain pointer to the dialog.
                        if (!self) {
                            return;
                        }
                        finish(outcome.error);
                        // With neither a path nor an error the dialog stays open with its choices
                        // as they were.
                        if (outcome.savedPath) {
                            notify(t("dialog.pdfSavedAt", {{"path", *outcome.savedPath}}),
                                   {.severity = ToastSeverity::Success});
                            self->closeDialog();
                        }
                    });
}

}  // namespace tevro
