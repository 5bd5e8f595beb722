// The cut-list PDF chosen in a live preview: paper, orientation and tables on
// the right, the pages as they will print on the left with their zoom, and the
// save. The pages render again 50 ms after the last change of a choice.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cutlist/composeCutListPdf.h"
#include "app/cutlist/exportCutListPdf.h"
#include "core/base/Subscription.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace tevro {

class Button;
class CutListViewManager;
class LoadingButton;
class Modal;
class PaintSource;
class SettingsStore;
class TimerSource;

struct CutListPdfPreviewServices {
    CutListViewManager& manager;
    SettingsStore& settings;
    FileDialogService& files;
    TimerSource* timers = nullptr;  // null: the system's
    const PaintSource* paints = nullptr;  // null: the program's lookup
    // Word of a change of the paints behind the lookup (shelf or snapshot).
    std::function<Subscription(std::function<void()>)> paintChanges = {};
};

class CutListPdfPreviewDialog : public QWidget {
  public:
    static constexpr int DEBOUNCE_MS = 50;
    static constexpr double MIN_ZOOM = 0.5;
    static constexpr double MAX_ZOOM = 4;

    // `window` is the window the dialog covers; shown, the dialog is open.
    CutListPdfPreviewDialog(CutListPdfPreviewServices services, const std::string& drawingTitle,
                            QWidget* window);
    ~CutListPdfPreviewDialog() override;

    // Called once the dialog closed itself: cancelled, Escape, or saved.
    std::function<void()> onClosed;

    void setVisible(bool visible) override;
    Modal* modal() const;

    PdfOrientation orientation() const { return _orientation; }
    double zoom() const { return _zoom; }
    void setZoom(double zoom);
    bool rendering() const { return _rendering; }
    bool saving() const { return _saving; }
    // How many times the drawing pages were rendered.
    int renderCount() const { return _renderCount; }
    int drawingPageCount() const { return int(_pages ? _pages->size() : 0); }
    QString infoText() const;
    // Starts the save (what the save button does).
    void save();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildOptions();
    QWidget* buildPreviewArea();
    void buildFooter();
    void closeDialog();
    void scheduleRender();
    void renderNow();
    void refreshTables();
    void refreshPreview();
    QSize previewPageSize() const;
    void refreshControls();
    void composeAndSave();
    CutListPdfInput pdfInput() const;
    PaperSize paper() const;

    CutListPdfPreviewServices _s;
    QPointer<Modal> _modal;
    std::string _title;
    PdfOrientation _orientation = PdfOrientation::Portrait;
    std::optional<std::vector<QImage>> _pages;  // none: not rendered yet
    double _lastPageBottomMm = 0;
    bool _renderFailed = false;
    bool _rendering = false;
    bool _saving = false;
    double _zoom = 1;
    QSize _previewPageSize;  // of the page previews shown
    int _renderCount = 0;
    int _pendingTimer = 0;
    const PaintSource& paints() const;
    void takeAggregates();
    std::array<bool, 4> tablesWithRows() const;

    CutListFigures _figures;
    std::vector<TableImage> _tables;
    Subscription _managerChanges;
    Subscription _objectChanges;
    Subscription _paintChanges;
    Subscription _settingsChanges;
    Subscription _languageChanges;

    QButtonGroup* _paperGroup = nullptr;
    QButtonGroup* _orientationGroup = nullptr;
    std::vector<QCheckBox*> _tableBoxes;
    QLabel* _paperInfo = nullptr;
    QLabel* _pagesInfo = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _pageColumn = nullptr;
    QVBoxLayout* _pageLayout = nullptr;
    QLabel* _status = nullptr;
    QLabel* _veil = nullptr;
    QWidget* _zoomBar = nullptr;
    QWidget* _zoomOut = nullptr;
    QWidget* _zoomIn = nullptr;
    Button* _zoomReset = nullptr;
    Button* _cancel = nullptr;
    LoadingButton* _saveButton = nullptr;
};

}  // namespace tevro
