/*
 * Shows one motion group's range, current value and playback settings, and turns edits into
 * patches for the owner. The editor works on a copy taken in setGroup, and its handlers never
 * change that copy: they call onUpdate, and new values appear once the owner passes the group in
 * again. Move groups are stored in metres but shown in millimetres, while rotate groups use
 * degrees throughout. Preview, pause and axis capture bypass the patches and act on the scene or
 * the group store. The refresh step also reads the playing and capturing state, so it has to run
 * again when that changes.
 */
#include "app/motion/MovableGroupEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/motion/MotionEmptyState.h"
#include "app/motion/SimulationScene.h"
#include "app/motion/SlidePlayer.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

constexpr int EDITOR_LABEL_PX = 56;

QLabel* editorLabel(const char* key, LanguageTexts& texts, QWidget* parent) {
    auto* label = texts.text(new QLabel(parent), key);
    label->setObjectName("muted");
    label->setFont(uiFont(11));
    label->setFixedWidth(uiPx(EDITOR_LABEL_PX));
    return label;
}

// The caller gives the lower limit because a delay and a duration have different ones; step and
// upper limit are shared. Unit and accessible label are set in a language callback so they can
// follow a change of language.
NumberInput* timeField(double min, const char* labelKey, LanguageTexts& texts, QWidget* parent) {
    auto* field = new NumberInput(parent);
    texts.add([field, labelKey] {
        field->setUnit(uiText("panel.simulation.play.unitSec"));
        field->setAccessibleLabel(uiText(labelKey));
    });
    field->setStep(MOVABLE_STEP_LIMITS.step);
    field->setInteger(false);
    field->setRange(min, MOVABLE_STEP_LIMITS.max);
    return field;
}

SegmentedControl* twoWay(const char* a, const char* aKey, const char* b, const char* bKey,
                         LanguageTexts& texts, QWidget* parent) {
    // The options are identified by the stored values a and b, and only their labels come from the
    // language texts. A label can thus change without affecting the selection or what is written
    // to the group.
    auto* control = new SegmentedControl({{a, {}}, {b, {}}}, {}, SegmentedControl::Size::Small, parent);
    texts.add([control, a, aKey, b, bKey] {
        control->setOptionLabel(a, uiText(aKey));
        control->setOptionLabel(b, uiText(bKey));
    });
    return control;
}

bool isMove(const MovableGroupRecord& g) {
    return g.kind == "move";
}

// Slider units: whole degrees, or millimetres.
int sliderUnits(const MovableGroupRecord& g, double value) {
    // A move of 0.25 gives 250 units and a rotation of 44.6 gives 45. setCurrentFromSlider does
    // the reverse, so the two must keep the same factor.
    return static_cast<int>(std::lround(isMove(g) ? value * 1000 : value));
}

}  // namespace

// Moves are shown to a whole millimetre and rotations to a tenth of a degree: 0.1234 reads 123mm
// and 12.34 reads 12.3°. The text can therefore be finer than the slider, which stops at whole
// degrees.
QString groupCurrentText(const MovableGroupRecord& group) {
    const double value = groupCurrentValue(group);
    if (isMove(group)) {
        return QString::number(std::lround(value * 1000)) + QStringLiteral("mm");
    }
    return QString::number(std::round(value * 10) / 10) + QStringLiteral("°");
}

MovableGroupEditor::MovableGroupEditor(GroupEditorSources sources, QWidget* parent)
    : QWidget(parent), _s(sources) {
    setObjectName("movableGroupEditor");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(10), uiPx(8), uiPx(10), uiPx(8));
    column->setSpacing(uiPx(6));

    _title = new QLabel(this);
    _title->setFont(uiFont(12.5, QFont::DemiBold));
    column->addWidget(_title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(uiPx(6));
    grid->setVerticalSpacing(uiPx(6));
    column->addLayout(grid);
    // The row counter moves on with the last item of each row, so a label and its control land on
    // the same line.
    int line = 0;

    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("0 〜"), this));
    _range = new NumberInput(this);
    _range->setInteger(true);
    _range->setRange(0, NO_UPPER_BOUND);
    _texts.add([this] { _range->setAccessibleLabel(uiText("panel.simulation.range")); });
    rangeRow->addWidget(_range, 1);
    _capture = new Button(uiText("panel.simulation.captureAxis"), Button::Variant::Default,
                          Button::Size::Sm, this);
    _texts.tooltip(_capture, "panel.simulation.captureAxisTip");
    rangeRow->addWidget(_capture);
    grid->addWidget(editorLabel("panel.simulation.range", _texts, this), line, 0);
    grid->addLayout(rangeRow, line++, 1);

    auto* currentRow = new QHBoxLayout;
    _current = new QSlider(Qt::Horizontal, this);
    _current->setObjectName("groupCurrentSlider");
    _currentText = new QLabel(this);
    _currentText->setFixedWidth(uiPx(48));
    _currentText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    currentRow->addWidget(_current, 1);
    currentRow->addWidget(_currentText);
    grid->addWidget(editorLabel("panel.simulation.current", _texts, this), line, 0);
    grid->addLayout(currentRow, line++, 1);

    auto* heading = new QHBoxLayout;
    auto* headingText = _texts.text(new QLabel(this), "panel.simulation.play.heading");
    headingText->setFont(uiFont(11.5, QFont::DemiBold));
    heading->addWidget(headingText, 1);
    _preview = new IconButton(mdiIconPath("play"), IconButton::Size::Sm, this);
    _pause = new IconButton(mdiIconPath("pause"), IconButton::Size::Sm, this);
    heading->addWidget(_preview);
    heading->addWidget(_pause);
    grid->addLayout(heading, line++, 0, 1, 2);

    _trigger = twoWay("afterPrevious", "panel.simulation.play.triggerAfter", "withPrevious",
                      "panel.simulation.play.triggerWith", _texts, this);
    grid->addWidget(editorLabel("panel.simulation.play.trigger", _texts, this), line, 0);
    grid->addWidget(_trigger, line++, 1, Qt::AlignLeft);

    _delay = timeField(MOVABLE_STEP_LIMITS.delayMin, "panel.simulation.play.delay", _texts, this);
    grid->addWidget(editorLabel("panel.simulation.play.delay", _texts, this), line, 0);
    grid->addWidget(_delay, line++, 1);
    _duration =
        timeField(MOVABLE_STEP_LIMITS.durationMin, "panel.simulation.play.duration", _texts, this);
    grid->addWidget(editorLabel("panel.simulation.play.duration", _texts, this), line, 0);
    grid->addWidget(_duration, line++, 1);

    _mode = twoWay("roundTrip", "panel.simulation.play.modeRoundTrip", "once",
                   "panel.simulation.play.modeOnce", _texts, this);
    grid->addWidget(editorLabel("panel.simulation.play.mode", _texts, this), line, 0);
    grid->addWidget(_mode, line++, 1, Qt::AlignLeft);

    auto* repeatRow = new QHBoxLayout;
    _repeat = twoWay("count", "panel.simulation.play.repeatCount", "infinite",
                     "panel.simulation.play.repeatInfinite", _texts, this);
    _repeatCount = new NumberInput(this);
    _repeatCount->setStep(1);
    _repeatCount->setInteger(true);
    // The count starts at 1 because a stored repeat of 0 means endless, which is chosen with the
    // two-way control beside it.
    _repeatCount->setRange(1, 99);
    _texts.add([this] {
        _repeatCount->setUnit(uiText("panel.simulation.play.unitTimes"));
        _repeatCount->setAccessibleLabel(uiText("panel.simulation.play.repeat"));
    });
    repeatRow->addWidget(_repeat);
    repeatRow->addWidget(_repeatCount, 1);
    grid->addWidget(editorLabel("panel.simulation.play.repeat", _texts, this), line, 0);
    grid->addLayout(repeatRow, line++, 1);
    column->addStretch(1);

    _range->onChange = [this](double v) {
        const double n = std::max(0.0, v);
        // The patch picks the field and the unit from the record it is given, not from the
        // editor's copy. Typing 250 stores 0.25 for a move group and 250 degrees for a rotate
        // group.
        update([n](MovableGroupRecord& g) {
            (isMove(g) ? g.moveMax : g.rotateMax) = isMove(g) ? n / 1000 : n;
        });
    };
    connect(_capture, &QPushButton::clicked, this, [this] {
        // The button toggles: it ends the capture when this group holds it, and otherwise takes it
        // over, even from another group, since the store keeps a single id.
        const bool capturing = _s.groups.state().axisCaptureGroupId == _group.id;
        _s.groups.setAxisCaptureGroupId(capturing ? std::nullopt
                                                  : std::optional<std::string>(_group.id));
    });
    connect(_current, &QSlider::valueChanged, this, &MovableGroupEditor::setCurrentFromSlider);
    connect(_preview, &QPushButton::clicked, this, &MovableGroupEditor::togglePreview);
    connect(_pause, &QPushButton::clicked, this, &MovableGroupEditor::togglePause);
    _trigger->onChange = [this](const QString& v) {
        update([v](MovableGroupRecord& g) { g.playTrigger = v.toStdString(); });
    };
    _delay->onChange = [this](double v) {
        update([v](MovableGroupRecord& g) { g.playDelaySec = v; });
    };
    _duration->onChange = [this](double v) {
        update([v](MovableGroupRecord& g) { g.playDurationSec = v; });
    };
    _mode->onChange = [this](const QString& v) {
        update([v](MovableGroupRecord& g) { g.playMode = v.toStdString(); });
    };
    _repeat->onChange = [this](const QString& v) {
        const bool forever = v == QStringLiteral("infinite");
        update([forever](MovableGroupRecord& g) {
            // Endless is stored as 0, which overwrites the count. Going back to counting therefore
            // gives max(1, 0) = 1, while choosing it with a count of 5 already stored leaves 5.
            g.playRepeat = forever ? 0 : std::max(1, g.playRepeat);
        });
    };
    _repeatCount->onChange = [this](double v) {
        // The field reports a double, so it is rounded and kept at 1 or more; a 0 here would turn
        // the group endless.
        const int count = std::max(1, static_cast<int>(std::lround(v)));
        update([count](MovableGroupRecord& g) { g.playRepeat = count; });
    };
}

// Edits leave through here as functions applied by the owner to its own record, so a patch touches
// just its own field and leaves the others as the owner has them. With no handler set, the edit is
// dropped.
void MovableGroupEditor::update(const GroupPatch& patch) {
    if (onUpdate) {
        onUpdate(patch);
    }
}

void MovableGroupEditor::setGroup(const MovableGroupRecord& group, bool locked) {
    // The group is copied, so the caller's record may change or go away afterwards. Both members
    // must be set before refresh, which reads them.
    _group = group;
    _locked = locked;
    refresh();
}

void MovableGroupEditor::setCurrentFromSlider(int position) {
    // Reached when the slider's value changes by the user's hand; refresh blocks the slider's
    // signal while it sets values itself. A locked group ignores the change even if the slider
    // still sends one.
    if (_locked || signalsBlocked()) {
        return;
    }
    // The slide's groups show their current values from now on.
    _s.scene.markMovableSlideManualEdit();
    // Position 250 is 0.25 for a move group, and position 45 is 45 degrees for a rotate group.
    const double value = isMove(_group) ? position / 1000.0 : double(position);
    update([value](MovableGroupRecord& g) { (isMove(g) ? g.moveCurrent : g.rotateCurrent) = value; });
}

void MovableGroupEditor::togglePreview() {
    // A running slide show owns the motions, so the preview neither starts nor stops anything
    // during it.
    if (_s.slidePlayer.playing()) {
        return;
    }
    // The same button stops a running preview. A paused one still counts as playing, so it is
    // stopped here too and not started afresh.
    if (_s.groups.state().isPlaying) {
        _s.scene.stopMovablePlay();
        return;
    }
    std::vector<MovableGroupRecord> list;
    // The store is walked through pointers to its records, which are copied into a list of their
    // own before play starts. The list no longer depends on the store's records if those change
    // during play.
    for (const MovableGroupRecord* g : groupsFromHere(_s.groups.state().groups, _group.id)) {
        list.push_back(*g);
    }
    if (!list.empty()) {
        _s.scene.startMovablePlay(list);
    }
}

void MovableGroupEditor::togglePause() {
    // There is nothing to pause when no motion plays, and during a slide show pausing is left to
    // the show.
    if (!_s.groups.state().isPlaying || _s.slidePlayer.playing()) {
        return;
    }
    if (_s.groups.state().isPaused) {
        _s.scene.resumeMovablePlay();
    } else {
        _s.scene.pauseMovablePlay();
    }
}

void MovableGroupEditor::refresh() {
    const MovableGroupRecord& g = _group;
    const bool move = isMove(g);
    // A group without a name gets a default title according to its kind; the group itself stays
    // unnamed.
    const QString name = !g.name.empty() ? QString::fromStdString(g.name)
                                         : uiText(move ? "panel.simulation.defaultSlideName"
                                                       : "panel.simulation.defaultRotateName");
    _title->setText((move ? QStringLiteral("↔ ") : QStringLiteral("↻ ")) + name);

    // A negative maximum is treated as 0, both for the range field and for the slider below.
    const double r = std::max(0.0, groupMaxValue(g));
    _range->setUnit(move ? QStringLiteral("mm") : QStringLiteral("°"));
    _range->setStep(move ? 10 : 1);
    _range->setValue(double(std::lround(move ? r * 1000 : r)));
    const bool capturing = _s.groups.state().axisCaptureGroupId == g.id;
    _capture->setLabel(uiText(capturing ? "panel.simulation.captureAxisActive"
                                        : "panel.simulation.captureAxis"));
    _capture->setActive(capturing);

    {
        // The blocker has to come before setRange as well as setValue: shrinking the range from 90
        // to 45 with the slider at 90 moves it to 45. Unblocked, that would count as a manual edit
        // and write 45 into the group.
        const QSignalBlocker quiet(_current);
        // With no range set, the slider still gets some travel: 0 to 1000 mm for a move group, 0
        // to 1 degree for a rotate group.
        _current->setRange(0, r > 0 ? sliderUnits(g, r) : sliderUnits(g, 1));
        _current->setValue(sliderUnits(g, groupCurrentValue(g)));
    }
    // The text comes from the group and not from the slider, so a current value beyond the range
    // is still shown in full while the slider rests at its end.
    _currentText->setText(groupCurrentText(g));

    const bool showRuns = _s.slidePlayer.playing();
    const bool motionPlays = _s.groups.state().isPlaying;
    // Motions also play during a slide show, and then the preview button shows stop but is
    // disabled. The pause button likewise is visible with any playing motion but can be pressed
    // only in a preview.
    const bool previewPlays = motionPlays && !showRuns;
    _preview->setIconPath(mdiIconPath(motionPlays ? "stop" : "play"));
    const QString previewText =
        uiText(motionPlays ? "panel.simulation.play.previewStop" : "panel.simulation.play.preview");
    _preview->setToolTip(previewText);
    _preview->setAccessibleName(previewText);
    _preview->setEnabled(!showRuns);
    const QString pauseText = uiText(_s.groups.state().isPaused
                                         ? "panel.simulation.play.previewResume"
                                         : "panel.simulation.play.previewPause");
    _pause->setToolTip(pauseText);
    _pause->setAccessibleName(pauseText);
    _pause->setIconPath(mdiIconPath(_s.groups.state().isPaused ? "play" : "pause"));
    _pause->setVisible(motionPlays);
    _pause->setEnabled(previewPlays);

    _trigger->setValue(QString::fromStdString(g.playTrigger));
    _delay->setValue(g.playDelaySec);
    _duration->setValue(g.playDurationSec);
    _mode->setValue(QString::fromStdString(g.playMode));
    // Zero or less means endless. The count field is then hidden and filled with 1, so a valid
    // number stands there when counting is chosen again.
    const bool forever = g.playRepeat <= 0;
    _repeat->setValue(forever ? QStringLiteral("infinite") : QStringLiteral("count"));
    _repeatCount->setVisible(!forever);
    _repeatCount->setValue(std::max(1, g.playRepeat));

    // The lock covers the controls that edit the group. Preview and pause are left out, so a
    // locked group can still be played.
    for (QWidget* w : std::initializer_list<QWidget*>{_range, _capture, _current, _trigger, _delay,
                                                      _duration, _mode, _repeat, _repeatCount}) {
        w->setEnabled(!_locked);
    }
}

}  // namespace tevro
