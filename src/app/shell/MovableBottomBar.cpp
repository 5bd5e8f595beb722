// The movable-mode bar and its playback rules.
#include "app/shell/MovableBottomBar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/motion/SlidePlayer.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/LanguageTexts.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/Toggle.h"
#include "app/panels/Tooltip.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/scene/MovablePlayback.h"
#include "app/shell/barSeparator.h"
#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"
#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

// Builds the bar's widgets, turns their clicks into calls on the stores and players, and shows the
// resulting state. Playback has two engines: the slide player runs when there are slides, the
// movable playback when there are only groups, and the play state is read from both. The click
// handlers do not touch the widgets; a change in a store, the slide player or the language calls
// sync(), which rewrites labels, icons, values and enabled states. The constructor therefore
// creates the widgets first, then subscribes, then syncs once.
constexpr int BAR_HEIGHT_PX = 48;
constexpr int STAY_FIELD_WIDTH_PX = 80;

// The tooltip object starts without text; the accessible name and the tip are registered with
// texts by key, so that they can follow the language.
IconButton* largeButton(const char* icon, const char* labelKey, const char* tipKey,
                        LanguageTexts& texts, QWidget* parent) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Lg, parent);
    new Tooltip(button, {}, {TooltipPlacement::Bottom});
    texts.accessibleName(button, labelKey);
    texts.tooltip(button, tipKey);
    return button;
}

// Called from sync() each time, because the icon depends on the play state. The drawn size and the
// icon size are both 16, so they have to be changed together.
void setGhostIcon(Button* button, const char* icon) {
    button->setIcon(mdiButtonIcon(icon, 16, {uiColor("fg-primary"), uiColor("accent-fg"), {}}));
    button->setIconSize(QSize(16, 16));
}

}  // namespace

// The sources hold references, which must outlive the bar, since even the destructor calls both
// players. runMenuAction must be set: the click handlers call it without a check, and an empty
// std::function throws.
MovableBottomBar::MovableBottomBar(MovableBarSources sources, QWidget* parent)
    : QWidget(parent), _s(std::move(sources)) {
    setObjectName("movableBar");
    setProperty("tevroRole", "barPlaceholder");
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(uiPx(BAR_HEIGHT_PX));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);

    _save = largeButton("content-save", "toolbar.save", "toolbar.saveTip", _texts, this);
    connect(_save, &QPushButton::clicked, this,
            [this] { _s.runMenuAction(MenuAction::Save); });
    row->addWidget(_save);
    row->addWidget(barSeparator(this, 12, 24));

    _hide = largeButton("eye-off", "toolbar.hide", "toolbar.hideTip", _texts, this);
    connect(_hide, &QPushButton::clicked, this,
            [this] { _s.runMenuAction(MenuAction::HideSelected); });
    _showAll = largeButton("eye", "toolbar.showAll", "toolbar.showAllTip", _texts, this);
    connect(_showAll, &QPushButton::clicked, this,
            [this] { _s.runMenuAction(MenuAction::ShowAll); });
    row->addWidget(_hide);
    row->addWidget(_showAll);
    row->addWidget(barSeparator(this, 12, 24));

    auto* label = _texts.text(new QLabel(this), "view.movableSlideGroupLabel");
    label->setProperty("viewLabel", "secondary");
    row->addWidget(label);
    // Created without a label, as is the pause button; sync() fills in text, icon and help text,
    // since these change with the play state.
    _play = new Button({}, Button::Variant::Ghost, Button::Size::Sm, this);
    new Tooltip(_play, {}, {TooltipPlacement::Bottom});
    connect(_play, &QPushButton::clicked, this, &MovableBottomBar::playOrStop);
    _pause = new Button({}, Button::Variant::Ghost, Button::Size::Sm, this);
    new Tooltip(_pause, {}, {TooltipPlacement::Bottom});
    connect(_pause, &QPushButton::clicked, this, &MovableBottomBar::pauseOrResume);
    row->addWidget(_play);
    row->addWidget(_pause);

    _stay = new NumberInput(this);
    // The stay time is in seconds, from 0 to 60 in steps of 1.
    _stay->setRange(0, 60);
    _stay->setStep(1);
    _stay->setFixedWidth(STAY_FIELD_WIDTH_PX);
    new Tooltip(_stay, {}, {TooltipPlacement::Bottom});
    // Registered as a callback rather than set once, because the unit and the help text depend on
    // the language.
    _texts.add([this] {
        _stay->setUnit(uiText("view.stayDurationUnit"));
        _stay->setAccessibleLabel(uiText("dialog.slideDurationTip"));
        setHelpText(_stay, uiText("dialog.slideDurationTip"));
    });
    // Only writes to the store; the field itself is refreshed through the groups subscription and
    // sync().
    _stay->onChange = [this](double seconds) { _s.groups.setSequenceStaySec(seconds); };
    row->addWidget(_stay);

    _wait = new Toggle({}, this);
    new Tooltip(_wait, {}, {TooltipPlacement::Bottom});
    _texts.add([this] {
        _wait->setText(uiText("view.movableWaitMotion"));
        setHelpText(_wait, uiText("view.movableWaitMotionTip"));
    });
    // Stores the user's own choice. What the switch shows comes from waitForMotionValue(), which
    // looks at the groups and the slides.
    _wait->onChange = [this](bool on) { _s.groups.setSequenceWaitForMotionManual(on); };
    row->addWidget(_wait);
    row->addStretch(1);

    // The generic parameter lets one lambda serve sources that notify with different argument
    // types; the argument is ignored because sync() reads all state afresh.
    const auto again = [this](const auto&) { sync(); };
    _subscriptions.push_back(_s.groups.subscribe(again));
    _subscriptions.push_back(_s.slides.subscribe(again));
    _subscriptions.push_back(_s.editor.subscribe(again));
    _subscriptions.push_back(_s.objects.subscribe(again));
    _subscriptions.push_back(_s.slidePlayer.subscribe(again));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { sync(); }));
    // Must come after the last widget is made, since sync() dereferences them without checks.
    sync();
}

// Leaving movable mode ends playback.
MovableBottomBar::~MovableBottomBar() {
    // Subscriptions go first: stopping the players below can change the observed state, and a
    // notification would then run sync() on a bar that is being destroyed.
    _subscriptions.clear();
    _s.slidePlayer.stop();
    _s.playback.stopMovablePlay();
}

// True if either engine plays, so callers need not know which one was started.
bool MovableBottomBar::isPlaying() const {
    return _s.slidePlayer.playing() || _s.groups.state().isPlaying;
}

bool MovableBottomBar::isPaused() const {
    return _s.slidePlayer.paused() || _s.groups.state().isPaused;
}

// Stopping addresses both engines, because isPlaying() does not tell which one runs. Starting
// prefers the slides; with neither slides nor groups the call does nothing.
void MovableBottomBar::playOrStop() {
    if (isPlaying()) {
        _s.slidePlayer.stop();
        _s.playback.stopMovablePlay();
        return;
    }
    const std::vector<SlideRecord>& slides = _s.slides.state().slides;
    if (!slides.empty()) {
        _s.slidePlayer.start(slides, _s.groups.state().sequenceStaySec, 0,
                             waitForMotionValue(_s.groups, _s.slides));
        return;
    }
    // groupsForSlides() hands out pointers, while the playback takes a list of records, so each
    // one is copied.
    std::vector<MovableGroupRecord> groups;
    for (const MovableGroupRecord* group : groupsForSlides(_s.groups.state().groups, {})) {
        groups.push_back(*group);
    }
    if (!groups.empty()) {
        _s.playback.startMovablePlay(groups);
    }
}

// The slide player is asked first; the pause flag of the groups counts only when no slides are
// playing. resume() is reached only while playing() is true, so a paused slide player must still
// report itself as playing.
void MovableBottomBar::pauseOrResume() {
    if (_s.slidePlayer.playing()) {
        if (_s.slidePlayer.paused()) {
            _s.slidePlayer.resume();
        } else {
            _s.slidePlayer.pause();
        }
        return;
    }
    if (_s.groups.state().isPaused) {
        _s.playback.resumeMovablePlay();
    } else {
        _s.playback.pauseMovablePlay();
    }
}

void MovableBottomBar::sync() {
    const bool playing = isPlaying();
    const bool paused = isPaused();
    const bool hasSlides = !_s.slides.state().slides.empty();
    _hide->setEnabled(!_s.editor.state().selectedObjectIds.empty());
    // Show all is offered once at least one object is hidden; with no objects at all it stays
    // disabled.
    bool anyHidden = false;
    for (const auto& model : _s.objects.objects()) {
        anyHidden = anyHidden || !model->record().visible;
    }
    _showAll->setEnabled(anyHidden);

    _play->setLabel(uiText(playing ? "view.movableStop" : "view.movableAnimAll"));
    setGhostIcon(_play, playing ? "stop" : "play");
    _play->setActive(playing);
    // The groups decide here, not the slides: with 2 slides and no group the button is disabled.
    _play->setEnabled(!_s.groups.state().groups.empty());
    setHelpText(_play, uiText(playing ? "view.movableStopTip" : "view.movableAnimAllTip"));
    _pause->setLabel(uiText(paused ? "view.movableResume" : "view.movablePause"));
    setGhostIcon(_pause, paused ? "play" : "pause");
    _pause->setActive(paused);
    // The same button resumes, so isPlaying() has to stay true during a pause or Resume could not
    // be clicked.
    _pause->setEnabled(playing);
    setHelpText(_pause, uiText(paused ? "view.movableResumeTip" : "view.movablePauseTip"));

    // playOrStop() passes the stay time and the wait switch along once, when the slides start.
    // Both are therefore locked during playback, and also without slides, where they are not used.
    const bool settable = !playing && hasSlides;
    _stay->setValue(_s.groups.state().sequenceStaySec);
    _stay->setEnabled(settable);
    _wait->setChecked(waitForMotionValue(_s.groups, _s.slides));
    _wait->setEnabled(settable);
}

}  // namespace tevro
