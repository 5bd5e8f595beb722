// The model export dialog: kind, scope, sub-format, up axis, origin, unit and
// scale ratio, a preview of what will be written, and Save. The writer and the
// preview's counting run work on a copy on a worker thread, so the window
// keeps painting while the Save button shows the share of meshes written.
// Every setting goes back to its default each time the dialog opens.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/motion/collectExportGroup.h"
#include "app/project/FileDialogService.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace tevro {

class AppDialogStore;
class Button;
class ChoiceGroup;
class LoadingButton;
class Modal;

// What Save hands on: the file's payload and the save dialog's suggestion.
struct ModelExportPayload {
    std::string text;  // text kinds
    QByteArray bytes;  // the others
    bool isText = false;
    std::string baseName;
    std::string filterName;
    std::string extension;
};

using ModelExportWriter = std::function<ModelExportResult(
    ModelExportKind kind, bool binary, const CollectedExport& collected, const ExportProgress&)>;

struct StlExportServices {
    ExportSources sources;
    AppDialogStore& dialogs;
    // The name of the root folder, or the untitled text.
    std::function<std::string()> drawingTitle;
    // Opens the save dialog and writes; answers the path, nothing when cancelled, or an error.
    std::function<void(const ModelExportPayload&, FileAnswer<std::string>)> save;
    // The writer on the worker; writeCollectedExport when empty.
    ModelExportWriter write;
};

// The name of the root folder, or the untitled text without one.
std::string modelExportDrawingTitle(const LayerStore& layers);

// Saves through the service's saveBinaryBytes or saveTextFile.
std::function<void(const ModelExportPayload&, FileAnswer<std::string>)> saveThrough(
    FileDialogService& files);

class StlExportDialog : public QWidget {
    Q_OBJECT
  public:
    StlExportDialog(StlExportServices services, QWidget* window);
    ~StlExportDialog() override;

    // The app shows and hides the dialog's host; the modal follows.
    void setVisible(bool visible) override;

    // What the dialog holds (tests and the screen read these).
    enum class RatioMode { Preset, Custom };
    ModelExportKind kind() const { return _kind; }
    ExportScope scope() const { return _scope; }
    QString unit() const { return _unit; }
    QString upAxis() const { return _upAxis; }
    bool busy() const { return _busy; }
    bool hasPreview() const { return _preview.has_value(); }
    double exportScale() const;
    QString scaleText() const;
    QString boundsText() const;
    QString meshCountText() const;
    QString triangleCountText() const;
    QString previewStateText() const;  // "Calculating...", "No target objects" or empty
    QString saveLabel() const;
    bool saveEnabled() const;
    bool unitRowShown() const;
    bool upAxisRowShown() const;

    // The controls, as a click would set them.
    void chooseKind(ModelExportKind kind);
    void chooseScope(ExportScope scope);
    void chooseFormat(bool binary);
    void chooseUnit(const QString& unit);
    void chooseUpAxis(const QString& axis);
    void chooseOrigin(bool centred);
    void choosePresetRatio(int ratio);
    void chooseCustomRatio(int ratio);
    void save();
    void cancel();

    Modal* modal() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Preview {
        int meshCount = 0;
        int triangleCount = 0;
        Vec3 size;  // scene metres, X Y Z
    };
    struct Job;

    void build();
    QWidget* row(const QString& title, QLabel** description, QWidget* control);
    void resetForOpening();
    void rebuildScopeChoice();
    void startPreview();
    void finishSave(const ModelExportResult& result);
    void failSave(const std::string& reason);
    void setBusy(bool busy);
    void pollJob();
    void refresh();
    bool binaryFormat() const;
    ModelExportOptions currentOptions() const;
    QString effectiveUnit() const;
    int selectedCount() const;

    StlExportServices _services;
    // A sibling in the window, which may delete it first when it closes.
    QPointer<Modal> _modal;
    QComboBox* _kindBox = nullptr;
    QLabel* _kindHint = nullptr;
    QVBoxLayout* _scopeHolder = nullptr;
    ChoiceGroup* _scopeChoice = nullptr;
    QLabel* _usdzNote = nullptr;
    QLabel* _objNote = nullptr;
    QWidget* _formatRow = nullptr;
    QLabel* _formatHint = nullptr;
    ChoiceGroup* _glbFormat = nullptr;
    ChoiceGroup* _binaryFormat = nullptr;
    QWidget* _upAxisRow = nullptr;
    QLabel* _upAxisHint = nullptr;
    ChoiceGroup* _upAxisChoice = nullptr;
    ChoiceGroup* _originChoice = nullptr;
    QWidget* _unitRow = nullptr;
    ChoiceGroup* _unitChoice = nullptr;
    std::vector<QRadioButton*> _ratioButtons;
    QWidget* _customLine = nullptr;
    QLabel* _customLabel = nullptr;
    QSpinBox* _customBox = nullptr;
    QStackedWidget* _previewStack = nullptr;
    QLabel* _previewState = nullptr;
    QLabel* _meshCount = nullptr;
    QLabel* _triangleCount = nullptr;
    QLabel* _scaleLine = nullptr;
    QLabel* _boundsLine = nullptr;
    Button* _cancelButton = nullptr;
    LoadingButton* _saveButton = nullptr;
    QTimer* _poll = nullptr;

    ModelExportKind _kind = ModelExportKind::Stl;
    ExportScope _scope = ExportScope::All;
    bool _stlBinary = true;
    bool _glb = true;
    bool _plyBinary = true;
    QString _unit = "mm";
    QString _upAxis = "z";
    bool _centred = false;
    RatioMode _ratioMode = RatioMode::Preset;
    int _presetRatio = 1;
    int _customRatio = 10;
    bool _busy = false;
    std::optional<Preview> _preview;
    std::shared_ptr<Job> _saveJob;
    std::shared_ptr<Job> _previewJob;
    std::optional<ModelExportPayload> _pendingSave;
};

}  // namespace tevro
