/*
 * Shows the print view, with options at the left, a sheet preview at the right and a header above,
 * and exports the sheet as PDF. Controls write to the option and settings stores; the stores'
 * notifications then rebuild the sources and the sheet from the event loop, and refreshControls
 * copies the stored values back to the header. Sources must be rebuilt before the sheet, which is
 * made from them and is null when there are none. An export lays out pages from the same sources,
 * takes pictures from the live sheet, composes the document and hands it over for saving.
 */
#include "app/cutlist/PrintModeView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/cutlist/PrintOptionsPanel.h"
#include "app/cutlist/composeCutListPdf.h"
#include "app/cutlist/printRenderer.h"
#include "app/panels/Button.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/PrintOptionsStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/pdfFileNames.h"
#include "core/model/AppModeStore.h"
#include "core/model/LayerStore.h"
#include "core/model/SlideStore.h"

namespace tevro {
namespace {

constexpr int OPTIONS_COLUMN_PX = 260;

// The options column is 260 px wide, wider when its texts need more beside
// the scroll bar that a long album brings: it never cuts them at the side.
class OptionsColumn : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;

  protected:
    // Measures on every viewport event, because the texts inside can change their width while the
    // column itself keeps its size.
    bool viewportEvent(QEvent* event) override {
        fit();
        return QScrollArea::viewportEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fit();
    }

  private:
    void fit() {
        if (!widget()) {
            return;
        }
        const int bar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
        // A panel that needs 270 px beside a 14 px bar, with no frame, gives 284. One that needs
        // 240 comes to 254 and stays at 260.
        const int wanted =
            std::max(OPTIONS_COLUMN_PX, widget()->minimumSizeHint().width() + bar + 2 * frameWidth());
        // Setting the width brings a resize event, which calls this again; the comparison ends
        // that loop.
        if (wanted != width()) {
            setFixedWidth(wanted);
        }
    }
};
constexpr int SHEET_MAX_WIDTH_PX = 900;
// How long the success messages stay; the error messages do not set a duration.
constexpr int TOAST_MS = 3000;

QFrame* rule(QWidget* parent, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet("color: palette(mid);");
    return line;
}

// Puts the comma before each caption but the first: "Top" and "Side" become "Top, Side", and an
// empty list gives an empty text.
std::string joinCaptions(const std::vector<std::string>& captions) {
    std::string out;
    for (const std::string& c : captions) {
        out += (out.empty() ? "" : ", ") + c;
    }
    return out;
}

}  // namespace

// A view counts as missing when it has no picture or a null one. The captions keep the order of
// the sources, and the export names them to the user.
std::vector<std::string> missingViewCaptions(const std::vector<PrintSource>& sources,
                                             const PrintPictures& pictures) {
    std::vector<std::string> out;
    for (const PrintSource& s : sources) {
        auto it = pictures.find(s.viewKey);
        if (it == pictures.end() || it->second.isNull()) {
            out.push_back(s.caption);
        }
    }
    return out;
}

PrintModeView::PrintModeView(PrintModeServices services, QWidget* parent)
    : QWidget(parent), _s(services) {
    setObjectName("printModeView");
    setAutoFillBackground(true);
    // Done before the subscriptions below, so the reset does not set off a rebuild of a view that
    // is half made.
    _s.options.resetForEntry();
    // Taken once on entry and used for each later rebuild of the sources, so layers shown or
    // hidden afterwards do not change this list.
    _enteredVisibleLayerIds = _s.scene.layers.getVisibleLayerIds();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(rule(this, QFrame::HLine));

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* optionsScroll = new OptionsColumn(this);
    optionsScroll->setObjectName("printOptionsScroll");
    optionsScroll->setFixedWidth(OPTIONS_COLUMN_PX);
    optionsScroll->setFrameShape(QFrame::NoFrame);
    optionsScroll->setWidgetResizable(true);
    optionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    optionsScroll->setWidget(new PrintOptionsPanel(_s.options, _s.slides));
    body->addWidget(optionsScroll);
    body->addWidget(rule(this, QFrame::VLine));

    _sheetScroll = new QScrollArea(this);
    _sheetScroll->setObjectName("printSheetScroll");
    _sheetScroll->setFrameShape(QFrame::NoFrame);
    _sheetScroll->setWidgetResizable(true);
    _sheetArea = new QWidget();
    _sheetArea->setObjectName("printSheetArea");
    _sheetLayout = new QVBoxLayout(_sheetArea);
    _sheetLayout->setContentsMargins(24, 24, 24, 24);
    // Shares the layout with the sheet and stays there for good; refreshControls shows it only
    // while there are no sources.
    _noSources = new QLabel(uiText("cutlist.print.noSources"), _sheetArea);
    _noSources->setObjectName("printNoSources");
    _noSources->setStyleSheet("font-size: 13px; color: palette(placeholder-text);");
    _noSources->setWordWrap(true);
    _sheetLayout->addWidget(_noSources);
    _sheetScroll->setWidget(_sheetArea);
    body->addWidget(_sheetScroll, 1);
    column->addLayout(body, 1);

    // Waits for the event loop because a rebuild deletes the sheet, which must not happen inside a
    // store's notification that the sheet itself may have caused. With this view as context, Qt
    // drops the call if the view is gone by then.
    const auto later = [this](bool keepFraming) {
        QTimer::singleShot(0, this, [this, keepFraming] {
            rebuildSources();
            rebuildSheet(keepFraming);
        });
    };
    // Options, slides and language change what is printed or how it reads, so sources and sheet
    // are both rebuilt, and the user's framings are carried over.
    _optionChanges = _s.options.subscribe([later](const PrintOptionsState&) { later(true); });
    _slideChanges = _s.slides.subscribe([later](const SlideState&) { later(true); });
    _languageChanges =
        I18n::getInstance().subscribeLanguageChanged([later](const std::string&) { later(true); });
    _settingsChanges = _s.settings.subscribe(
        [this, paper = _s.settings.state().lastPaperSize](const SettingsState& s) mutable {
            // The settings store reports other changes too; the remembered paper lets only a new
            // paper size through. The sources do not depend on the paper, so just the sheet is
            // rebuilt, and its framings start afresh.
            if (s.lastPaperSize != paper) {
                paper = s.lastPaperSize;
                QTimer::singleShot(0, this, [this] { rebuildSheet(false); });
            }
        });
    // The first build runs at once, so the view is complete when the constructor returns.
    rebuildSources();
    rebuildSheet(false);
}

PrintModeView::~PrintModeView() {
    if (_watchedWindow) {
        _watchedWindow->removeEventFilter(this);
    }
    // Left to the base class, the sheet would be deleted only after this body has run, and so
    // after the renderer was disposed of.
    delete _sheet;  // its view boxes go before the renderer they draw with
    _sheet = nullptr;
    disposeOffscreenRenderer();
}

// Builds the header's controls without setting their values; refreshControls does that, so the
// constructor must call this before the first rebuildSheet.
QWidget* PrintModeView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("printHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(uiText("cutlist.print.title"), header);
    title->setObjectName("printTitle");
    title->setStyleSheet("font-weight: 600; font-size: 15px;");
    auto* hint = new QLabel(uiText("cutlist.print.hint"), header);
    hint->setObjectName("printHint");
    // A narrow window breaks the hint into lines rather than cutting it.
    hint->setWordWrap(true);
    hint->setStyleSheet("font-size: 12px; color: palette(placeholder-text);");
    titles->addWidget(title);
    titles->addWidget(hint);
    row->addLayout(titles);
    row->addStretch(1);

    _layoutControl = new SegmentedControl(
        {{"1up", uiText("cutlist.print.layoutOneUp")}, {"4up", uiText("cutlist.print.layoutFourUp")}},
        uiText("cutlist.print.perPage"), SegmentedControl::Size::Small, header);
    _layoutControl->setObjectName("printLayoutControl");
    _layoutControl->setAccessibleName(uiText("cutlist.print.pagesPerSheetAria"));
    // Writes only to the store. The preview follows through the subscription, so a change made
    // elsewhere takes the same path.
    _layoutControl->onChange = [this](const QString& value) {
        _s.options.setLayout(value == "1up" ? PrintLayout::OneUp : PrintLayout::FourUp);
    };
    row->addWidget(_layoutControl);

    std::vector<SegmentedOption> papers;
    for (const auto& [paper, name] : PAPER_SIZES) {
        papers.push_back({QString::fromUtf8(name), paper == PaperSize::A4 ? "A4" : "Letter"});
    }
    _paperControl = new SegmentedControl(std::move(papers), uiText("cutlist.pdfPaperSize"),
                                         SegmentedControl::Size::Small, header);
    _paperControl->setObjectName("printPaperControl");
    _paperControl->onChange = [this](const QString& value) {
        // Any value but "letter" means A4. The choice is kept in the settings, not in the print
        // options that are reset on entry.
        _s.settings.setLastPaperSize(value == "letter" ? PaperSize::Letter : PaperSize::A4);
    };
    row->addWidget(_paperControl);

    _resetButton = new Button(uiText("cutlist.print.resetButton"), Button::Variant::Default,
                              Button::Size::Md, header);
    _resetButton->setObjectName("printResetButton");
    connect(_resetButton, &QPushButton::clicked, this, [this] {
        // There is no sheet while there are no sources.
        if (_sheet) {
            _sheet->resetAll();
        }
    });
    row->addWidget(_resetButton);

    _exportButton =
        new LoadingButton(uiText("cutlist.print.exportButton"), Button::Variant::Primary,
                          Button::Size::Md, header);
    _exportButton->setObjectName("printExportButton");
    _exportButton->setLoadingLabel(uiText("cutlist.print.exporting"));
    connect(_exportButton, &QPushButton::clicked, this, &PrintModeView::exportPdf);
    row->addWidget(_exportButton);
    return header;
}

// Uses the name of the root layer. If no such layer is found, printDrawingTitle gets an empty name
// and decides the title alone.
std::string PrintModeView::title() const {
    for (const LayerRecord& layer : _s.scene.layers.state().layers) {
        if (layer.id == ROOT_LAYER_ID) {
            return printDrawingTitle(layer.name);
        }
    }
    return printDrawingTitle("");
}

void PrintModeView::rebuildSources() {
    _sources = buildPrintSources(_s.options.state(), _s.slides.state().slides,
                                 _enteredVisibleLayerIds);
}

// Replaces the preview with a new one for the present mode, layout and paper. It reads _sources as
// they are, so rebuildSources goes first when options or slides have changed.
void PrintModeView::rebuildSheet(bool keepFraming) {
    std::map<std::string, PrintFraming> framing;
    if (_sheet) {
        if (keepFraming) {
            // The framings must be read before the old sheet is deleted. Without keepFraming the
            // map stays empty, and the new sheet is given nothing to take over.
            framing = _sheet->framings();
        }
        // Deleted at once, which also takes it out of the layout, so the old and new sheets never
        // stand there together.
        delete _sheet;
        _sheet = nullptr;
    }
    const PaperSize paper = _s.settings.state().lastPaperSize;
    const PrintOptionsState& o = _s.options.state();
    if (!_sources.empty()) {
        if (o.mode == PrintMode::Projection) {
            _sheet = new ProjectionSheet(_s.scene, _sources, paper, _sheetArea);
        } else {
            _sheet = new SelectiveSheets(_s.scene, _sources, o.layout, paper, title(), _sheetArea);
        }
        _sheet->applyFramings(framing);
        _sheetLayout->addWidget(_sheet, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    // Runs without a sheet too, as this is what shows the message and disables the buttons.
    refreshControls();
}

// Brings the header in line with the stores, the sources and the export state. It has to be called
// after any of these change.
void PrintModeView::refreshControls() {
    const PrintOptionsState& o = _s.options.state();
    const bool none = _sources.empty();
    _noSources->setVisible(none);
    // Only the selective mode passes a layout to its sheets, so the control is hidden in
    // projection mode.
    _layoutControl->setVisible(o.mode == PrintMode::Selective);
    _layoutControl->setValue(o.layout == PrintLayout::OneUp ? "1up" : "4up");
    _paperControl->setValue(_s.settings.state().lastPaperSize == PaperSize::Letter ? "letter" : "a4");
    _resetButton->setEnabled(!none);
    // Loading and disabled are set apart, so the end of an export does not enable the button when
    // the sources have gone meanwhile.
    _exportButton->setLoading(_exporting);
    _exportButton->setDisabledByCaller(none);
}

// The window is known for certain only once the view is shown, and may differ at a later showing.
// The key filter then moves from the old window to the new one.
void PrintModeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _watchedWindow) {
        if (_watchedWindow) {
            _watchedWindow->removeEventFilter(this);
        }
        _watchedWindow = top;
        _watchedWindow->installEventFilter(this);
    }
}

// The window hears a key press only when no widget in it took the key, and
// menus, popups and dialogs are windows of their own: their Escape stays there.
bool PrintModeView::eventFilter(QObject* watched, QEvent* event) {
    // Escape leaves the print view only if no popup is open and no other window is modal. The
    // view's own window may itself be modal.
    if (watched == _watchedWindow && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !QApplication::activePopupWidget() &&
        (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == _watchedWindow)) {
        event->accept();
        // The root rebuilds its row from the event loop: this view outlives the call.
        _s.appMode.setAppMode(AppMode::Design);
        // True ends the event here; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PrintModeView::exportPdf() {
    // A second click while an export runs is dropped, and so is one with nothing to print.
    if (_sources.empty() || _exporting || !_sheet) {
        return;
    }
    // Set before the wait, not in runExport, so that clicks during the two turns are turned away
    // as well.
    _exporting = true;
    refreshControls();
    // Two turns of the event loop, so that "Exporting PDF..." is painted first.
    QPointer<PrintModeView> self = this;
    QTimer::singleShot(0, this, [self] {
        QTimer::singleShot(0, self, [self] {
            // The view can be closed during the wait; the guarded pointer is null then and no
            // export starts.
            if (self) {
                self->runExport();
            }
        });
    });
}

void PrintModeView::runExport() {
    const PaperSize paper = _s.settings.state().lastPaperSize;
    const PrintOptionsState& o = _s.options.state();
    const std::string pageTitle = title();
    // Pages come from the same sources, mode, layout and paper as the preview, so the export
    // follows what is on screen.
    const std::vector<PrintPage> pages = layoutPrintPages(_sources, o.mode, o.layout, pageTitle, paper);
    PrintPictureSizes sizes;
    for (const PrintPage& page : pages) {
        for (const PrintSlot& slot : page.slots) {
            // Each view is asked for at the pixel size of its slot on the page, not at its size in
            // the preview.
            sizes[slot.source->viewKey] = printSlotPixelSize(slot);
        }
    }
    const PrintPictures pictures = _sheet->pictures(sizes);
    const std::vector<std::string> missing = missingViewCaptions(_sources, pictures);
    const PdfDocument document = composePrintPdf(renderPrintPages(pages, pictures), pageTitle, paper);
    // A failed composition ends here, before anything is saved, and must still call finishExport
    // to free the button.
    if (!document.error.empty()) {
        consoleError("[PrintModeView] PDF export failed: " + document.error);
        notify(t("cutlist.print.pdfExportFailed"), {.severity = ToastSeverity::Error});
        finishExport();
        return;
    }
    // Saving reports through a callback that may come after the view has closed. The messages need
    // no view and still appear; only the button state depends on it.
    QPointer<PrintModeView> self = this;
    savePdfDocument(_s.files, document, printPdfFileName(pageTitle),
                    [self, missing](PdfSaveOutcome outcome) {
                        // There are three outcomes: an error, a saved path, or neither. With
                        // neither, no message is shown and the export simply ends.
                        if (!outcome.error.empty()) {
                            consoleError("[PrintModeView] PDF export failed: " + outcome.error);
                            notify(t("cutlist.print.pdfExportFailed"),
                                   {.severity = ToastSeverity::Error});
                        } else if (outcome.savedPath) {
                            const std::string text =
                                missing.empty()
                                    ? t("cutlist.print.pdfSaved", {{"path", *outcome.savedPath}})
                                    : t("cutlist.print.pdfSavedMissingViews",
                                        {{"path", *outcome.savedPath},
                                         {"views", joinCaptions(missing)}});
                            notify(text, {.severity = ToastSeverity::Success, .duration = TOAST_MS});
                        }
                        if (self) {
                            self->finishExport();
                        }
                    });
}

// Every way out of runExport leads here while the view lives; without it _exporting would stay set
// and block further exports.
void PrintModeView::finishExport() {
    _exporting = false;
    refreshControls();
}

}  // namespace tevro
