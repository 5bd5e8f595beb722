// Print mode in place of the 3D view: the options on the left, the sheets on
// the right, the paper, "Reset layout" and the PDF export in the header.
// Escape that nothing else in the window took returns to design mode.
#pragma once

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "app/cutlist/PrintSheets.h"
#include "app/cutlist/printPdf.h"
#include "app/cutlist/printScene.h"
#include "core/base/Subscription.h"
#include "core/cutlist/printPageLayout.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tevro {

class AppModeStore;
class Button;
class FileDialogService;
class LoadingButton;
class PrintOptionsStore;
class SegmentedControl;
class SettingsStore;
class SlideStore;

struct PrintModeServices {
    PrintSceneAccess scene;
    PrintOptionsStore& options;
    SettingsStore& settings;
    SlideStore& slides;
    AppModeStore& appMode;
    FileDialogService& files;
};

class PrintModeView : public QWidget {
  public:
    explicit PrintModeView(PrintModeServices services, QWidget* parent = nullptr);
    ~PrintModeView() override;

    const std::vector<PrintSource>& sources() const { return _sources; }
    PrintSheet* sheet() const { return _sheet; }
    bool exporting() const { return _exporting; }
    // What the export button does.
    void exportPdf();
    // The title of the sheets and the file: the root folder's name.
    std::string title() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildHeader();
    void rebuildSources();
    void rebuildSheet(bool keepFraming);
    void refreshControls();
    void runExport();
    void finishExport();

    PrintModeServices _s;
    std::vector<int> _enteredVisibleLayerIds;
    std::vector<PrintSource> _sources;
    bool _exporting = false;
    QPointer<QWidget> _watchedWindow;

    SegmentedControl* _layoutControl = nullptr;
    SegmentedControl* _paperControl = nullptr;
    Button* _resetButton = nullptr;
    LoadingButton* _exportButton = nullptr;
    QScrollArea* _sheetScroll = nullptr;
    QWidget* _sheetArea = nullptr;
    QVBoxLayout* _sheetLayout = nullptr;
    PrintSheet* _sheet = nullptr;
    QLabel* _noSources = nullptr;
    Subscription _optionChanges;
    Subscription _slideChanges;
    Subscription _settingsChanges;
    Subscription _languageChanges;
};

// The names of the views that will print as empty frames.
std::vector<std::string> missingViewCaptions(const std::vector<PrintSource>& sources,
                                             const PrintPictures& pictures);

}  // namespace tevro
