// The video export dialog: what to record (a turntable or the slide album),
// its timing, frame rate, bit rate, size and fitting, the predicted format,
// then the recording with a progress bar and Abort, and the save dialog.
// Every setting goes back to its default each time the dialog opens.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/motion/VideoProgressButton.h"
#include "app/motion/mp4ExportSettings.h"
#include "app/motion/slidesRecorder.h"
#include "app/project/FileDialogService.h"
#include "core/base/Subscription.h"

class QFrame;
class QLabel;
class QTimer;

namespace tevro {

class AppDialogStore;
class Button;
class ChoiceGroup;
class MdiIcon;
class Modal;
class MovableGroupStore;
class NumberInput;
class SlideStore;
class Toggle;

struct Mp4ExportServices {
    AppDialogStore& dialogs;
    SlideStore& slides;
    MovableGroupStore& groups;
    // The name of the root folder, or the untitled text.
    std::function<std::string()> drawingTitle;
    // saveBinaryBytes: the bytes, the base name, the filter name and the one extension.
    std::function<void(const QByteArray&, const std::string& baseName,
                       const std::string& filterName, const std::string& extension,
                       FileAnswer<std::string>)>
        save;
    // The recorders; they serve the event loop between frames.
    std::function<VideoRecordResult(const TurntableRecordOptions&)> recordTurntable;
    std::function<VideoRecordResult(const SlidesRecordOptions&)> recordSlides;
    // probeVideoEncoder and videoRecordingAvailable when empty.
    VideoCodecProbe probe;
    std::function<bool()> available;
};

class Mp4ExportDialog : public QWidget {
    Q_OBJECT
  public:
    Mp4ExportDialog(Mp4ExportServices services, QWidget* window);
    ~Mp4ExportDialog() override;

    void setVisible(bool visible) override;

    // What the dialog holds (tests and the screen read these).
    const Mp4ExportSettings& settings() const { return _settings; }
    bool waitForMotion() const;
    bool busy() const { return _busy; }
    VideoExportPhase phase() const { return _phase; }
    PredictedVideoFormat predictedFormat() const { return _predicted; }
    bool predicting() const { return static_cast<bool>(_prediction); }
    bool available() const { return _available; }
    bool startEnabled() const;
    QString estimateText() const;  // empty when not shown
    QString formatText() const;
    QString sizeDescriptionText() const;

    // The controls, as a click would set them.
    void chooseSource(VideoSource source);
    void chooseStay(double seconds);
    void chooseTransition(double seconds);
    void chooseWaitForMotion(bool on);
    void choosePresetDuration(int seconds);
    void chooseCustomDuration(double seconds);
    void chooseFps(int fps);
    void chooseBitrate(int mbitPerSec);
    void chooseCounterclockwise(bool on);
    void chooseSize(const std::string& id);
    void chooseCustomWidth(double width);
    void chooseCustomHeight(double height);
    void chooseFit(VideoFitMode fit);
    void startRecording();
    // Cancel when idle, Abort while recording, nothing while saving.
    void requestClose();

    Modal* modal() const;
    NumberInput* customDurationInput() const { return _customDuration; }
    VideoProgressButton* progressButton() const { return _progress; }
    Button* leftButton() const { return _leftButton; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Prediction;

    void build();
    QWidget* row(const QString& title, const QString& description, QWidget* control,
                 int controlWidth, QLabel** descriptionLabel = nullptr);
    QWidget* customLine(const QString& label, const std::vector<QWidget*>& fields);
    void resetForOpening();
    void startPrediction();
    void pollPrediction();
    void setBusy(bool busy);
    void setPhase(VideoExportPhase phase, double progress);
    VideoRecordResult record();
    void save(VideoRecordResult result);
    void fail(const std::string& reason);
    int slideCount() const;
    void refresh();

    Mp4ExportServices _services;
    QPointer<Modal> _modal;
    std::vector<Subscription> _subscriptions;
    Mp4ExportSettings _settings;
    bool _available = true;
    bool _busy = false;
    VideoExportPhase _phase = VideoExportPhase::Recording;
    double _progressValue = 0;
    VideoAbortSignal _abort;
    PredictedVideoFormat _predicted = PredictedVideoFormat::Unknown;
    std::shared_ptr<Prediction> _prediction;
    QTimer* _poll = nullptr;

    ChoiceGroup* _mode = nullptr;
    QFrame* _noSlides = nullptr;
    QWidget* _slideBlock = nullptr;
    NumberInput* _stay = nullptr;
    Toggle* _wait = nullptr;
    NumberInput* _transition = nullptr;
    QWidget* _estimateRow = nullptr;
    QLabel* _estimate = nullptr;
    QWidget* _turntableBlock = nullptr;
    ChoiceGroup* _duration = nullptr;
    QWidget* _durationCustomLine = nullptr;
    NumberInput* _customDuration = nullptr;
    ChoiceGroup* _fps = nullptr;
    ChoiceGroup* _bitrate = nullptr;
    QLabel* _sizeDescription = nullptr;
    ChoiceGroup* _size = nullptr;
    QWidget* _sizeCustomLine = nullptr;
    NumberInput* _customWidth = nullptr;
    NumberInput* _customHeight = nullptr;
    ChoiceGroup* _fit = nullptr;
    QLabel* _fitDescription = nullptr;
    QWidget* _rotationRow = nullptr;
    ChoiceGroup* _rotation = nullptr;
    QFrame* _formatBox = nullptr;
    MdiIcon* _formatIcon = nullptr;
    QLabel* _formatLabel = nullptr;
    Button* _leftButton = nullptr;
    Button* _startButton = nullptr;
    VideoProgressButton* _progress = nullptr;
};

}  // namespace tevro
