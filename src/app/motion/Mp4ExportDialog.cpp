// The video export dialog's rows, the format prediction, the recording and the save.
#include "app/motion/Mp4ExportDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "app/motion/videoRecordErrors.h"
#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/Toggle.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/movableGroupTree.h"
#include "core/motion/modelExport.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

namespace {

// Besides being a width, this is the threshold in row(): a control wider than 220 goes under its
// title. So 320, 340 and 560 go below, while 220 itself stays beside. The widths pass through
// uiPx() before use.
constexpr int CONTROL_WIDTH_PX = 220;
constexpr int BITRATE_WIDTH_PX = 340;
constexpr int WIDE_CHOICE_WIDTH_PX = 320;  // labels too long to sit beside their title
constexpr int SIZE_WIDTH_PX = 560;
// How long the toasts for a WebM result, an aborted recording and a failure stay up, in
// milliseconds.
constexpr int WEBM_NOTICE_MS = 4000;
constexpr int ABORTED_MS = 3000;
constexpr int FAILED_MS = 6000;

QString secondsLabel(int seconds) {
    return QString::number(seconds) + " " + uiText("export.mp4.seconds");
}

}  // namespace

// One format prediction on the worker; a newer one replaces it.
struct Mp4ExportDialog::Prediction {
    // Written by the worker after `format`, and read by pollPrediction() before `format`. That
    // order on an atomic is what lets the GUI thread read the plain `format` field without a lock.
    std::atomic<bool> finished{false};
    PredictedVideoFormat format = PredictedVideoFormat::Unknown;
};

// The widget itself has no size; what the user sees is the Modal created on `window`. Showing or
// hiding this widget opens or closes that modal through setVisible().
Mp4ExportDialog::Mp4ExportDialog(Mp4ExportServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)) {
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("export.mp4.title");
    options.size = ModalOptions::Size::Md;
    options.withFooter = true;
    // The modal is given the window, not this widget, so it does not go away with the dialog by
    // itself; the destructor deletes it.
    _modal = new Modal(window, options);
    _modal->onClose = [this] { requestClose(); };
    // Runs only while a format prediction is pending: startPrediction() starts it and
    // pollPrediction() stops it.
    _poll = new QTimer(this);
    _poll->setInterval(20);
    connect(_poll, &QTimer::timeout, this, &Mp4ExportDialog::pollPrediction);
    // refresh() writes to every control, so they must all exist before a store subscription can
    // call it.
    build();
    // The wait-for-motion default follows the document until the user sets it.
    _subscriptions.push_back(_services.slides.subscribe([this](const auto&) { refresh(); }));
    // Groups matter here because waitForMotion() and the length estimate derived from it look at
    // which groups belong to the slides.
    _subscriptions.push_back(_services.groups.subscribe([this](const auto&) { refresh(); }));
}

// Raises the abort flag so that a recording still on the stack is told to stop. The flag is a
// shared pointer also held in the recorder's options, so it outlives the dialog, and the
// recorder's callbacks check a QPointer before touching it.
Mp4ExportDialog::~Mp4ExportDialog() {
    if (_abort) {
        _abort->store(true);
    }
    delete _modal.data();
}

Modal* Mp4ExportDialog::modal() const {
    return _modal.data();
}

// Opening resets the settings and starts a prediction before the modal appears. Closing drops the
// pending prediction and signals any recording to stop.
void Mp4ExportDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Only a change from closed to open resets. A repeated setVisible(true) on an open dialog
    // keeps what the user has chosen.
    if (visible && !_modal->isOpen()) {
        resetForOpening();
    }
    if (!visible) {
        _prediction.reset();  // the answer of a closed dialog is ignored
        if (_abort) {
            _abort->store(true);
        }
    }
    _modal->setOpen(visible);
}

// Builds one settings row: bold title, small description and the control beside or below them.
// `controlWidth` decides the placement. If `descriptionLabel` is given, it receives the
// description label so that refresh() can change the text later.
QWidget* Mp4ExportDialog::row(const QString& title, const QString& description, QWidget* control,
                              int controlWidth, QLabel** descriptionLabel) {
    auto* box = new QWidget(_modal->body());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* heading = new QLabel(title, box);
    heading->setWordWrap(true);
    heading->setStyleSheet("font-weight: 600;");
    words->addWidget(heading);
    auto* small = new QLabel(description, box);
    small->setWordWrap(true);
    small->setStyleSheet("color: palette(mid); font-size: 11px;");
    // An empty description is hidden, unless the caller asked for the label: the size and fit rows
    // start empty and get their text in refresh().
    small->setVisible(!description.isEmpty() || descriptionLabel);
    words->addWidget(small);
    if (descriptionLabel) {
        *descriptionLabel = small;
    }
    line->addLayout(words, 1);
    column->addLayout(line);
    if (control) {
        control->setParent(box);
        // The name goes to the widget passed in. When that is a wrapper box, as for duration and
        // size, the caller names the inner choice itself after this call.
        control->setAccessibleName(title);
        // A wide box goes under its title; a narrow one beside it.
        if (controlWidth > CONTROL_WIDTH_PX) {
            // Below the title the control may shrink with the dialog, so this is only an upper
            // limit; beside the title the width is fixed.
            control->setMaximumWidth(uiPx(controlWidth));
            column->addWidget(control);
        } else {
            control->setFixedWidth(uiPx(controlWidth));
            line->addWidget(control, 0, Qt::AlignVCenter);
        }
    }
    return box;
}

// Builds the line with a label and number fields for a custom value. An event filter sees only
// events sent to the objects it is installed on, so it goes on the label, each field and the line
// itself.
QWidget* Mp4ExportDialog::customLine(const QString& label, const std::vector<QWidget*>& fields) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, line);
    text->installEventFilter(this);
    layout->addWidget(text);
    for (QWidget* field : fields) {
        field->setParent(line);
        field->installEventFilter(this);
        layout->addWidget(field);
    }
    layout->addStretch(1);
    line->installEventFilter(this);
    return line;
}

// Creates each control once and connects it to a choose…() method. Those methods write `_settings`
// and then call refresh() or startPrediction(). The values set here are only starting ones;
// refresh() replaces them from `_settings`.
void Mp4ExportDialog::build() {
    QVBoxLayout* body = _modal->bodyLayout();

    _mode = new ChoiceGroup({{"turntable", uiText("export.mp4.modeTurntable")},
                             {"slides", uiText("export.mp4.modeSlides")}},
                            "turntable");
    _mode->onChange = [this](const QString& v) {
        chooseSource(v == "slides" ? VideoSource::Slides : VideoSource::Turntable);
    };
    body->addWidget(row(uiText("export.mp4.modeLabel"), uiText("export.mp4.modeDescription"),
                        _mode, WIDE_CHOICE_WIDTH_PX));

    // Shown by refresh() only when slides are the source and the document has none, the same case
    // in which startEnabled() turns the start button off.
    _noSlides = new QFrame(_modal->body());
    _noSlides->setObjectName("mp4NoSlides");
    {
        auto* line = new QHBoxLayout(_noSlides);
        auto* icon = new MdiIcon(mdiIconPath("alert-outline"), 1, _noSlides);
        icon->setColor(uiColor("severity-warning-fg"));
        auto* text = new QLabel(uiText("export.mp4.slideNoSlides"), _noSlides);
        text->setWordWrap(true);
        line->addWidget(icon);
        line->addWidget(text, 1);
    }
    body->addWidget(_noSlides);

    _slideBlock = new QWidget(_modal->body());
    auto* slides = new QVBoxLayout(_slideBlock);
    slides->setContentsMargins(0, 0, 0, 0);
    _stay = new NumberInput;
    // The same limits are applied again in chooseStay(); change both together. The transition
    // field below is paired with chooseTransition() in the same way.
    _stay->setRange(0, 60);
    _stay->setStep(1);
    _stay->setInteger(true);
    _stay->setUnit(uiText("export.mp4.seconds"));
    _stay->onChange = [this](double v) { chooseStay(v); };
    QWidget* stayRow = row(uiText("export.mp4.slideStayLabel"),
                           uiText("export.mp4.slideStayDescription"), _stay, CONTROL_WIDTH_PX);
    _wait = new Toggle;
    _wait->onChange = [this](bool on) { chooseWaitForMotion(on); };
    QWidget* waitRow = row(uiText("export.mp4.waitMotionLabel"),
                           uiText("export.mp4.waitMotionDescription"), _wait, 60);
    _transition = new NumberInput;
    _transition->setRange(0, 10);
    _transition->setStep(0.1);
    _transition->setInteger(false);
    _transition->setUnit(uiText("export.mp4.seconds"));
    _transition->onChange = [this](double v) { chooseTransition(v); };
    QWidget* transitionRow =
        row(uiText("export.mp4.slideTransitionLabel"),
            uiText("export.mp4.slideTransitionDescription"), _transition, CONTROL_WIDTH_PX);
    _estimate = new QLabel;
    _estimate->setWordWrap(true);
    _estimateRow = row(uiText("export.mp4.slideTotalLabel"), {}, _estimate, CONTROL_WIDTH_PX);
    // row() creates its box under the modal body, so the rows are moved into the block here.
    // refresh() can then hide them all at once with the block.
    for (QWidget* w : {stayRow, waitRow, transitionRow, _estimateRow}) {
        w->setParent(_slideBlock);
        slides->addWidget(w);
    }
    body->addWidget(_slideBlock);

    _turntableBlock = new QWidget;
    auto* turntable = new QVBoxLayout(_turntableBlock);
    turntable->setContentsMargins(0, 0, 0, 0);
    std::vector<Choice> durations;
    // The choice id is the number as text, and the callback turns it back with toInt(): preset 6
    // has id "6" and arrives as choosePresetDuration(6). Frame rates and bitrates use the same
    // scheme.
    for (int seconds : VIDEO_DURATION_PRESETS_S) {
        durations.push_back({QString::number(seconds), secondsLabel(seconds)});
    }
    _duration = new ChoiceGroup(durations, "6");
    _duration->onChange = [this](const QString& v) { choosePresetDuration(v.toInt()); };
    _customDuration = new NumberInput;
    _customDuration->setRange(VIDEO_CUSTOM_DURATION_MIN, VIDEO_CUSTOM_DURATION_MAX);
    _customDuration->setInteger(true);
    _customDuration->setUnit(uiText("export.mp4.seconds"));
    _customDuration->onChange = [this](double v) { chooseCustomDuration(v); };
    _durationCustomLine = customLine(uiText("export.mp4.durationCustom"), {_customDuration});
    // The presets and the custom line share one row, so they are wrapped in a box that row() can
    // treat as a single control.
    auto* durationBox = new QWidget;
    auto* durationColumn = new QVBoxLayout(durationBox);
    durationColumn->setContentsMargins(0, 0, 0, 0);
    durationColumn->addWidget(_duration);
    durationColumn->addWidget(_durationCustomLine);
    QWidget* durationRow = row(uiText("export.mp4.durationLabel"),
                               uiText("export.mp4.durationDescription"), durationBox, BITRATE_WIDTH_PX);
    // row() named the wrapper box, so the choice inside it needs its own accessible name. It must
    // come after row() where the choice is passed directly, as with the frame rate, or row() would
    // overwrite it.
    _duration->setAccessibleName(uiText("export.mp4.ariaDuration"));
    durationRow->setParent(_turntableBlock);
    turntable->addWidget(durationRow);
    body->addWidget(_turntableBlock);

    std::vector<Choice> rates;
    for (int fps : VIDEO_FPS_OPTIONS) {
        rates.push_back({QString::number(fps), QString::number(fps) + " fps"});
    }
    _fps = new ChoiceGroup(rates, "60");
    _fps->onChange = [this](const QString& v) { chooseFps(v.toInt()); };
    body->addWidget(row(uiText("export.mp4.fpsLabel"), uiText("export.mp4.fpsDescription"), _fps,
                        CONTROL_WIDTH_PX));
    _fps->setAccessibleName(uiText("export.mp4.ariaFps"));

    std::vector<Choice> bitrates;
    for (const VideoBitratePreset& preset : VIDEO_BITRATE_PRESETS) {
        // The label is the translated name with the rate added, so a preset of 8 ends in " (8M)".
        bitrates.push_back({QString::number(preset.mbitPerSec),
                            uiText(preset.labelKey) + QString(" (%1M)").arg(preset.mbitPerSec)});
    }
    _bitrate = new ChoiceGroup(bitrates, "8");
    _bitrate->onChange = [this](const QString& v) { chooseBitrate(v.toInt()); };
    body->addWidget(row(uiText("export.mp4.bitrateLabel"), uiText("export.mp4.bitrateDescription"),
                        _bitrate, BITRATE_WIDTH_PX));
    _bitrate->setAccessibleName(uiText("export.mp4.ariaBitrate"));

    std::vector<Choice> sizes;
    for (const VideoSizePreset& preset : VIDEO_SIZE_PRESETS) {
        sizes.push_back({preset.id, uiText(preset.labelKey)});
    }
    _size = new ChoiceGroup(sizes, "medium");
    _size->onChange = [this](const QString& v) { chooseSize(v.toStdString()); };
    _customWidth = new NumberInput;
    _customHeight = new NumberInput;
    for (NumberInput* field : {_customWidth, _customHeight}) {
        field->setRange(VIDEO_CUSTOM_SIZE_MIN, VIDEO_CUSTOM_SIZE_MAX);
        field->setInteger(true);
    }
    _customWidth->setAccessibleLabel(uiText("export.mp4.ariaWidth"));
    _customHeight->setAccessibleLabel(uiText("export.mp4.ariaHeight"));
    _customWidth->onChange = [this](double v) { chooseCustomWidth(v); };
    _customHeight->onChange = [this](double v) { chooseCustomHeight(v); };
    _sizeCustomLine = customLine(uiText("export.mp4.sizeCustom"),
                                 {_customWidth, new QLabel("×"), _customHeight});
    auto* sizeBox = new QWidget;
    auto* sizeColumn = new QVBoxLayout(sizeBox);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->addWidget(_size);
    sizeColumn->addWidget(_sizeCustomLine);
    // The description is left empty and its label kept, because the text names the size in use and
    // changes with it.
    body->addWidget(row(uiText("export.mp4.sizeLabel"), {}, sizeBox, SIZE_WIDTH_PX,
                        &_sizeDescription));
    _size->setAccessibleName(uiText("export.mp4.ariaSize"));

    _fit = new ChoiceGroup({{"contain", uiText("export.mp4.fitContain")},
                            {"cover", uiText("export.mp4.fitCover")}},
                           "contain");
    _fit->onChange = [this](const QString& v) {
        chooseFit(v == "cover" ? VideoFitMode::Cover : VideoFitMode::Contain);
    };
    body->addWidget(row(uiText("export.mp4.fitLabel"), {}, _fit, WIDE_CHOICE_WIDTH_PX, &_fitDescription));

    _rotation = new ChoiceGroup({{"cw", uiText("export.mp4.rotationCw")},
                                 {"ccw", uiText("export.mp4.rotationCcw")}},
                                "cw");
    _rotation->onChange = [this](const QString& v) { chooseCounterclockwise(v == "ccw"); };
    _rotationRow = row(uiText("export.mp4.rotationLabel"), {}, _rotation, WIDE_CHOICE_WIDTH_PX);
    body->addWidget(_rotationRow);

    auto* formatTitle = new QLabel(uiText("export.mp4.formatLabel"), _modal->body());
    formatTitle->setStyleSheet("font-weight: 600;");
    body->addWidget(formatTitle);
    _formatBox = new QFrame(_modal->body());
    _formatBox->setObjectName("mp4FormatBox");
    auto* formatLine = new QHBoxLayout(_formatBox);
    _formatIcon = new MdiIcon({}, 1, _formatBox);
    _formatLabel = new QLabel(_formatBox);
    _formatLabel->setWordWrap(true);
    formatLine->addWidget(_formatIcon);
    formatLine->addWidget(_formatLabel, 1);
    body->addWidget(_formatBox);

    // One button serves as cancel and abort. refresh() changes its label while busy, and
    // requestClose() decides which of the two a click means.
    _leftButton = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(_leftButton, &QPushButton::clicked, this, &Mp4ExportDialog::requestClose);
    _startButton = new Button(uiText("export.mp4.saveButton"), Button::Variant::Primary);
    connect(_startButton, &QPushButton::clicked, this, &Mp4ExportDialog::startRecording);
    // Takes the place of the start button while busy; refresh() shows exactly one of the two.
    _progress = new VideoProgressButton;
    _progress->hide();
    _modal->footerLayout()->addWidget(_leftButton);
    _modal->footerLayout()->addWidget(_startButton);
    _modal->footerLayout()->addWidget(_progress);
}

// Lets a press on a custom line select custom mode without typing a value. It climbs from the
// pressed widget through its parents until it meets one of the two lines. The event is passed on
// to the base class, so the press still reaches the field.
bool Mp4ExportDialog::eventFilter(QObject* watched, QEvent* event) {
    // Pressing the mouse on a custom line switches to custom mode.
    if (event->type() == QEvent::MouseButtonPress && !_busy) {
        for (QWidget* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (w == _durationCustomLine && !_settings.customDuration) {
                _settings.customDuration = true;
                refresh();
                break;
            }
            if (w == _sizeCustomLine && _settings.sizeId != "custom") {
                _settings.sizeId = "custom";
                // A new size can change the predicted format, so this needs a new prediction,
                // which also refreshes. The duration has no part in the prediction, so a plain
                // refresh() is enough above.
                startPrediction();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

int Mp4ExportDialog::slideCount() const {
    return int(_services.slides.state().slides.size());
}

// Discards the previous session's choices, abort flag and progress. startPrediction() comes last
// because it reads the new settings and redraws the dialog from the state set here.
void Mp4ExportDialog::resetForOpening() {
    _settings = mp4ExportSettingsOnOpening(slideCount());
    // A service supplied by the caller takes precedence over the built-in check; the codec probe
    // in startPrediction() follows the same pattern.
    _available = _services.available ? _services.available() : videoRecordingAvailable();
    _abort.reset();
    _busy = false;
    _phase = VideoExportPhase::Recording;
    _progressValue = 0;
    startPrediction();
}

// The user's explicit choice wins. Without one, the answer is computed on each call: true if at
// least one movable group belongs to a slide now in the document. With no slides the id set is
// empty.
bool Mp4ExportDialog::waitForMotion() const {
    if (_settings.waitForMotionChoice) {
        return *_settings.waitForMotionChoice;
    }
    std::set<int> ids;
    for (const SlideRecord& slide : _services.slides.state().slides) {
        ids.insert(slide.id);
    }
    return !groupsForSlides(_services.groups.state().groups, ids).empty();
}

// Asks on a pool thread which format the current size and frame rate will give. Whatever changes
// either value must call this instead of refresh(), or the format box would show the answer for
// the old values.
void Mp4ExportDialog::startPrediction() {
    const auto [width, height] = _settings.sizeInUse();
    const double fps = _settings.fps;
    auto run = std::make_shared<Prediction>();
    // Replacing the pointer is what cancels an older run. Its worker still finishes, but writes
    // into a Prediction that pollPrediction() no longer looks at.
    _prediction = run;
    _predicted = PredictedVideoFormat::Unknown;
    VideoCodecProbe probe = _services.probe ? _services.probe : VideoCodecProbe(probeVideoEncoder);
    // The worker captures only values and the shared run, never `this`, so the dialog can close or
    // be destroyed while it is still probing.
    QThreadPool::globalInstance()->start([run, probe, width, height, fps] {
        run->format = predictVideoFormat(width, height, fps, probe);
        run->finished = true;
    });
    _poll->start();
    // Shows the "checking" text at once, since `_predicted` was just set back to Unknown.
    refresh();
}

void Mp4ExportDialog::pollPrediction() {
    // The dialog was closed while a prediction was pending; the timer stops itself on its next
    // tick.
    if (!_prediction) {
        _poll->stop();
        return;
    }
    if (_prediction->finished) {
        _predicted = _prediction->format;
        _prediction.reset();
        _poll->stop();
        refresh();
    }
}

void Mp4ExportDialog::chooseSource(VideoSource source) {
    _settings.source = source;
    refresh();
}

// Rounds to whole seconds before limiting: 2.5 becomes 3, and 75 becomes 60.
void Mp4ExportDialog::chooseStay(double seconds) {
    _settings.staySec = std::clamp(static_cast<int>(std::lround(seconds)), 0, 60);
    refresh();
}

// Keeps one decimal place: 1.26 is scaled to 12.6, rounded to 13 and stored as 1.3. The result is
// then limited to 0 to 10.
void Mp4ExportDialog::chooseTransition(double seconds) {
    _settings.transitionSec = std::clamp(std::round(seconds * 10) / 10, 0.0, 10.0);
    refresh();
}

// Once set, the choice holds until the dialog is next opened, and changes to slides or groups no
// longer alter the toggle.
void Mp4ExportDialog::chooseWaitForMotion(bool on) {
    _settings.waitForMotionChoice = on;
    refresh();
}

void Mp4ExportDialog::choosePresetDuration(int seconds) {
    _settings.customDuration = false;
    _settings.presetDurationSec = seconds;
    refresh();
}

// Entering a value also selects custom mode, so the number in the field is the one used. Width and
// height below do the same for the size.
void Mp4ExportDialog::chooseCustomDuration(double seconds) {
    _settings.customDuration = true;
    _settings.customDurationSec = clampCustomDuration(seconds);
    refresh();
}

void Mp4ExportDialog::chooseFps(int fps) {
    _settings.fps = fps;
    startPrediction();
}

// The bitrate is not an input of predictVideoFormat(), so no new prediction is needed.
void Mp4ExportDialog::chooseBitrate(int mbitPerSec) {
    _settings.mbitPerSec = mbitPerSec;
    refresh();
}

void Mp4ExportDialog::chooseCounterclockwise(bool on) {
    _settings.counterclockwise = on;
    refresh();
}

void Mp4ExportDialog::chooseSize(const std::string& id) {
    _settings.sizeId = id;
    startPrediction();
}

void Mp4ExportDialog::chooseCustomWidth(double width) {
    _settings.sizeId = "custom";
    _settings.customWidth = clampCustomSize(width);
    startPrediction();
}

void Mp4ExportDialog::chooseCustomHeight(double height) {
    _settings.sizeId = "custom";
    _settings.customHeight = clampCustomSize(height);
    startPrediction();
}

void Mp4ExportDialog::chooseFit(VideoFitMode fit) {
    _settings.fit = fit;
    refresh();
}

// The turntable needs no slides, so only the slide source depends on the slide count. A prediction
// that is pending or says WebM does not block the start.
bool Mp4ExportDialog::startEnabled() const {
    return _available && !_busy &&
           (_settings.source == VideoSource::Turntable || slideCount() > 0);
}

// Handles both the modal's close and the left button. When idle it closes through the dialog
// store. While recording or finalizing it only raises the abort flag, and the dialog stays open
// until the recorder ends with Mp4RecordAbortedError. While saving the request is ignored.
void Mp4ExportDialog::requestClose() {
    if (!_busy) {
        _services.dialogs.closeMp4Export();
    } else if (_phase != VideoExportPhase::Saving && _abort) {
        _abort->store(true);
    }
}

// Ending the busy state also drops the abort flag, so a later close finds nothing to signal.
// startRecording() must therefore create the flag before it records.
void Mp4ExportDialog::setBusy(bool busy) {
    _busy = busy;
    if (!busy) {
        _abort.reset();
    }
    refresh();
}

void Mp4ExportDialog::setPhase(VideoExportPhase phase, double progress) {
    _phase = phase;
    _progressValue = progress;
    _progress->setProgress(phase, progress);
    refresh();
}

// Fills the options from the settings and runs the recorder in the calling thread until it returns
// a result or throws. startRecording() handles both outcomes.
VideoRecordResult Mp4ExportDialog::record() {
    const auto [width, height] = _settings.sizeInUse();
    QPointer<Mp4ExportDialog> self(this);
    // Both option types share this common part, so the two sources cannot differ in frame rate,
    // bitrate, size, fit or callbacks.
    const auto fill = [&](VideoRecordCommon& o) {
        o.fps = _settings.fps;
        // Converts megabits to bits: 8 becomes 8,000,000.
        o.bitsPerSec = long(_settings.mbitPerSec) * 1000000;
        o.preferMp4 = true;
        o.resolution = QSize(width, height);
        o.fitMode = _settings.fit;
        // A progress report keeps the current phase, and a phase report below keeps the current
        // progress, so neither resets the other.
        o.onProgress = [self](double p) {
            if (self) self->setPhase(self->_phase, p);
        };
        o.onPhase = [self](RecordingPhase phase) {
            if (self) {
                self->setPhase(phase == RecordingPhase::Finalizing ? VideoExportPhase::Finalizing
                                                                   : VideoExportPhase::Recording,
                               self->_progressValue);
            }
        };
        // The same flag that requestClose(), setVisible(false) and the destructor raise.
        o.signal = _abort;
    };
    if (_settings.source == VideoSource::Slides) {
        SlidesRecordOptions o;
        fill(o);
        o.slides = _services.slides.state().slides;
        o.staySec = _settings.staySec;
        o.transitionSec = _settings.transitionSec;
        // Passes the effective value, so an untouched toggle records with the same default that
        // the dialog and its length estimate show.
        o.waitForMotion = waitForMotion();
        if (!_services.recordSlides) throw VideoRecordError("no slide recorder");
        return _services.recordSlides(o);
    }
    TurntableRecordOptions o;
    fill(o);
    o.durationSec = _settings.durationSec();
    o.reverse = _settings.counterclockwise;
    if (!_services.recordTurntable) throw VideoRecordError("no turntable recorder");
    return _services.recordTurntable(o);
}

// Runs one export from start to save. The recorder's callbacks update the dialog during record(),
// and the dialog may be gone when it returns, so `self` is checked before any member is used.
void Mp4ExportDialog::startRecording() {
    if (_busy) {
        return;
    }
    // Checked here as well as in startEnabled(), so a call that does not come from the button also
    // gets the message and no recording.
    if (_settings.source == VideoSource::Slides && slideCount() == 0) {
        notify(t("export.mp4.slideNoSlides"), {ToastSeverity::Warning});
        return;
    }
    // Each recording gets a new flag, so an abort raised for an earlier one cannot stop this one.
    // record() copies the pointer, so it must be set first.
    _abort = std::make_shared<std::atomic<bool>>(false);
    setPhase(VideoExportPhase::Recording, 0);
    setBusy(true);
    QPointer<Mp4ExportDialog> self(this);
    try {
        VideoRecordResult result = record();
        if (!self) {
            return;
        }
        // A WebM result is still saved; the toast only says that the format is not MP4.
        if (!result.isMp4) {
            notify(t("export.mp4.webmFallbackNotice"), {ToastSeverity::Warning, WEBM_NOTICE_MS});
        }
        save(std::move(result));
    } catch (const Mp4RecordAbortedError&) {
        // An abort is the user's own request, so it gets an info toast instead of the error path.
        // The dialog stays open with its settings.
        if (self) {
            notify(t("export.mp4.aborted"), {ToastSeverity::Info, ABORTED_MS});
            setBusy(false);
        }
    } catch (const std::exception& e) {
        if (self) {
            fail(e.what());
        }
    }
}

// The dialog stays busy through the save, and the callback or fail() ends that state. The Saving
// phase must be set first, because it makes requestClose() ignore requests from here on.
void Mp4ExportDialog::save(VideoRecordResult result) {
    setPhase(VideoExportPhase::Saving, 1);
    // One frame passes so the bar shows the phase.
    QElapsedTimer shown;
    shown.start();
    // processEvents() returns early once no events are left, so the loop repeats until 16 ms have
    // passed, about one frame at 60 Hz.
    while (shown.elapsed() < 16) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
    }
    const std::string title = _services.drawingTitle ? _services.drawingTitle() : std::string();
    const std::string baseName = exportFileBaseName(title);
    const std::string filter = t(result.isMp4 ? "dialog.fileFilterMp4" : "dialog.fileFilterWebm");
    if (!_services.save) {
        fail("no save dialog");
        return;
    }
    QPointer<Mp4ExportDialog> self(this);
    // The callback has three outcomes. An error goes to fail(). A path gives a success toast and
    // closes the dialog. Neither one only ends the busy state, leaving the dialog open so the user
    // can export again.
    _services.save(result.bytes, baseName, filter, result.extension,
                   [self](std::optional<std::string> path, std::string error) {
                       if (!self) {
                           return;
                       }
                       if (!error.empty()) {
                           self->fail(error);
                           return;
                       }
                       self->setBusy(false);
                       if (path) {
                           notify(t("dialog.mp4SavedAt", {{"path", *path}}),
                                  {ToastSeverity::Success});
                           self->_services.dialogs.closeMp4Export();
                       }
                   });
}

// Common end for recording and save failures: the reason goes to the log and to a toast, and the
// dialog becomes usable again without closing.
void Mp4ExportDialog::fail(const std::string& reason) {
    consoleError("[Mp4ExportDialog] 録画失敗: " + reason);
    notify(t("dialog.mp4ExportFailed", {{"reason", reason}}), {ToastSeverity::Error, FAILED_MS});
    setBusy(false);
}

QString Mp4ExportDialog::estimateText() const {
    if (slideCount() == 0) {
        return {};
    }
    return QString::fromStdString(slideLengthEstimate(slideCount(), _settings.staySec,
                                                      _settings.transitionSec, waitForMotion()));
}

// Missing recording support outranks any prediction. Unknown leaves the switch and reads as still
// checking.
QString Mp4ExportDialog::formatText() const {
    if (!_available) {
        return uiText("export.mp4.formatNotSupported");
    }
    switch (_predicted) {
        case PredictedVideoFormat::Mp4: return uiText("export.mp4.formatMp4Ok");
        case PredictedVideoFormat::Webm: return uiText("export.mp4.formatWebmPredicted");
        case PredictedVideoFormat::Unknown: break;
    }
    return uiText("export.mp4.formatChecking");
}

// Starts from the custom label and replaces it if the id matches a preset. The pixel size comes
// from sizeInUse(), so 1280 by 720 would end the text with ": 1280×720".
QString Mp4ExportDialog::sizeDescriptionText() const {
    QString label = uiText("export.mp4.sizeCustom");
    for (const VideoSizePreset& preset : VIDEO_SIZE_PRESETS) {
        if (_settings.sizeId == preset.id) {
            label = uiText(preset.labelKey);
        }
    }
    const auto [width, height] = _settings.sizeInUse();
    return uiText("export.mp4.sizeDescription") + " / " + label + ": " + QString::number(width) +
           "×" + QString::number(height);
}

// Brings every control in line with `_settings`, the stores and the recording state. It also runs
// on each progress and phase report during a recording. New state that affects the display should
// be read here, not set on widgets elsewhere.
void Mp4ExportDialog::refresh() {
    const bool slides = _settings.source == VideoSource::Slides;
    const bool turntable = !slides;
    _mode->setValue(slides ? "slides" : "turntable");
    _noSlides->setVisible(slides && slideCount() == 0);
    _noSlides->setStyleSheet(QString("QFrame#mp4NoSlides { background: %1; border-radius: 6px; }"
                                     " QLabel { color: %2; }")
                                 .arg(uiColor("severity-warning-bg").name(),
                                      uiColor("severity-warning-fg").name()));
    _slideBlock->setVisible(slides);
    _stay->setValue(_settings.staySec);
    _wait->setChecked(waitForMotion());
    _transition->setValue(_settings.transitionSec);
    _estimateRow->setVisible(slideCount() > 0);
    _estimate->setText(estimateText());

    _turntableBlock->setVisible(turntable);
    // In custom mode the empty value matches no preset id, so no preset looks selected beside the
    // custom field. The size choice below works the same way.
    _duration->setValue(_settings.customDuration ? QString()
                                                 : QString::number(_settings.presetDurationSec));
    _customDuration->setValue(_settings.customDurationSec);
    _fps->setValue(QString::number(_settings.fps));
    _bitrate->setValue(QString::number(_settings.mbitPerSec));
    _sizeDescription->setText(sizeDescriptionText());
    const bool customSize = _settings.sizeId == "custom";
    _size->setValue(customSize ? QString() : QString::fromStdString(_settings.sizeId));
    _customWidth->setValue(_settings.customWidth);
    _customHeight->setValue(_settings.customHeight);
    _fit->setValue(_settings.fit == VideoFitMode::Cover ? "cover" : "contain");
    _fitDescription->setText(uiText(_settings.fit == VideoFitMode::Cover
                                        ? "export.mp4.fitCoverDescription"
                                        : "export.mp4.fitContainDescription"));
    _rotationRow->setVisible(turntable);
    _rotation->setValue(_settings.counterclockwise ? "ccw" : "cw");

    // There are three looks, not two: warning for no support or WebM, ok for MP4, and a neutral
    // one when both are false because the prediction is still pending.
    const bool warning = !_available || _predicted == PredictedVideoFormat::Webm;
    const bool ok = _available && _predicted == PredictedVideoFormat::Mp4;
    // The placeholders are filled by number, not by position: %1 is the background, %2 the text
    // colour and %3 the border, although %3 comes before %2 in the template.
    _formatBox->setStyleSheet(
        QString("QFrame#mp4FormatBox { background: %1; border: 1px solid %3; border-radius: 6px; }"
                    " QLabel { color: %2; }")
            .arg(warning ? uiColor("severity-warning-bg").name() : uiColor("bg-input").name(),
                 warning ? uiColor("severity-warning-fg").name() : uiColor("fg-primary").name(),
                 uiColor(warning ? "severity-warning-bg" : "border-subtle").name()));
    _formatIcon->setPath(mdiIconPath(ok ? "check-circle-outline" : "alert-outline"));
    _formatIcon->setColor(ok ? uiColor("accent")
                             : uiColor(warning ? "severity-warning-fg" : "fg-secondary"));
    _formatLabel->setText(formatText());

    // record() has already read the settings by the time a recording runs, so a change made then
    // would show in the dialog but not in the video.
    for (QWidget* control : std::initializer_list<QWidget*>{
             _mode, _stay, _wait, _transition, _duration, _durationCustomLine, _fps, _bitrate,
             _size, _sizeCustomLine, _fit, _rotation}) {
        control->setEnabled(!_busy);
    }
    // A close request while busy raises the abort flag, so closing through the overlay is turned
    // off for that time.
    _modal->setOverlayCloseDisabled(_busy);
    _leftButton->setLabel(uiText(_busy ? "export.mp4.abortButton" : "common.cancel"));
    // Matches requestClose(), which ignores requests in the Saving phase; an enabled button would
    // do nothing there.
    _leftButton->setEnabled(!(_busy && _phase == VideoExportPhase::Saving));
    _startButton->setVisible(!_busy);
    _startButton->setEnabled(startEnabled());
    _progress->setVisible(_busy);
}

}  // namespace tevro
