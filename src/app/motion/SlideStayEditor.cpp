/*
 * Edits one slide's own stay time and offers to play the slide, add a continuation slide or, when
 * it has no motion, add a first one. The widgets change no record: each action goes out through an
 * optional callback. What they show comes in through setSlide, which also stores the state that
 * the click handlers consult. It therefore has to be called again whenever the slide, its lock or
 * the playback changes.
 */
#include "app/motion/SlideStayEditor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/motion/MotionEmptyState.h"
#include "app/panels/Button.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// The hint wraps, so a long translation makes it taller and does not force the panel wider.
QLabel* stayHint(const char* key, LanguageTexts& texts, QWidget* parent) {
    auto* hint = texts.text(new QLabel(parent), key);
    hint->setObjectName("muted");
    hint->setFont(uiFont(10.5));
    hint->setWordWrap(true);
    return hint;
}

}  // namespace

SlideStayEditor::SlideStayEditor(QWidget* parent) : QWidget(parent) {
    setObjectName("slideStayEditor");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(10), uiPx(8), uiPx(10), uiPx(8));
    column->setSpacing(uiPx(6));
    _title = new QLabel(this);
    _title->setFont(uiFont(12.5, QFont::DemiBold));
    column->addWidget(_title);

    _own = new QCheckBox(this);
    _texts.add([this] { _own->setText(uiText("panel.simulation.slideStayOwn")); });
    column->addWidget(_own);
    _stayRow = new QWidget(this);
    auto* stayColumn = new QVBoxLayout(_stayRow);
    stayColumn->setContentsMargins(uiPx(20), 0, 0, 0);
    auto* stayLine = new QHBoxLayout;
    stayLine->addWidget(_texts.text(new QLabel(_stayRow), "panel.simulation.slideStayLabel"));
    _stay = new NumberInput(_stayRow);
    _stay->setStep(1);
    _stay->setInteger(true);
    _stay->setRange(0, 60);
    _texts.add([this] {
        _stay->setUnit(uiText("view.stayDurationUnit"));
        _stay->setAccessibleLabel(uiText("panel.simulation.slideStayLabel"));
    });
    stayLine->addWidget(_stay, 1);
    stayColumn->addLayout(stayLine);
    stayColumn->addWidget(stayHint("panel.simulation.slideStayHint", _texts, _stayRow));
    column->addWidget(_stayRow);

    _play = new Button(uiText("panel.simulation.playSlide"), Button::Variant::Default,
                       Button::Size::Sm, this);
    column->addWidget(_play);
    _continuation = new Button({}, Button::Variant::Primary, Button::Size::Sm, this);
    _texts.add([this] { _continuation->setLabel(uiText("panel.simulation.addContinuationSlide")); });
    column->addWidget(_continuation);
    column->addWidget(stayHint("panel.simulation.addContinuationSlideHint", _texts, this));

    // Separator, hint and add buttons share one parent, so setSlide can show or hide them
    // together.
    _noMotion = new QWidget(this);
    auto* noMotionColumn = new QVBoxLayout(_noMotion);
    noMotionColumn->setContentsMargins(0, uiPx(4), 0, 0);
    auto* line = new QFrame(_noMotion);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName("separator");
    noMotionColumn->addWidget(line);
    noMotionColumn->addWidget(stayHint("panel.simulation.slideNoMotionHint", _texts, _noMotion));
    auto* adds = new MotionEmptyState(true, _noMotion);
    // Kept so that setSlide can disable the two buttons while the slide is locked; the handler
    // below checks the lock as well.
    _addRotate = adds->rotateButton();
    _addMove = adds->moveButton();
    adds->onAdd = [this](const std::string& kind) {
        if (onAddGroup && !_state.locked) {
            onAddGroup(kind);
        }
    };
    noMotionColumn->addWidget(adds);
    column->addWidget(_noMotion);
    column->addStretch(1);

    // Uses clicked, which setChecked does not emit, so filling the box in setSlide never reports a
    // change.
    connect(_own, &QCheckBox::clicked, this, [this](bool checked) {
        if (onSetStaySec) {
            // Unticking sends no value at all, which drops the slide's own time. Ticking again
            // starts from the default, not from the time set before.
            onSetStaySec(checked ? std::optional<double>(OWN_STAY_DEFAULT_SEC) : std::nullopt);
        }
    });
    _stay->onChange = [this](double v) {
        if (onSetStaySec) {
            onSetStaySec(v);
        }
    };
    connect(_play, &QPushButton::clicked, this, [this] {
        // A running sequence takes precedence: the button then neither starts nor stops the single
        // slide.
        if (_state.sequencePlaying) {
            return;
        }
        // One button does both jobs, chosen by the state from the last setSlide, the same state
        // its label and icon were set from.
        if (_state.isPlaying) {
            if (onStop) {
                onStop();
            }
        } else if (onPlay) {
            onPlay();
        }
    });
    connect(_continuation, &QPushButton::clicked, this, [this] {
        if (onAddContinuation && !_state.locked) {
            onAddContinuation();
        }
    });
}

void SlideStayEditor::setSlide(const SlideRecord& slide, const SlideStayState& state) {
    _slide = slide;
    _state = state;
    _title->setText(QString::fromStdString(slide.name));
    // Having a value is what counts, not its size: a stay of 0 is still the slide's own, so the
    // box is ticked and the field shows 0. Without a value the row is hidden and the field holds
    // the default.
    const bool own = slide.staySec.has_value();
    _own->setChecked(own);
    _own->setEnabled(!state.locked);
    _stayRow->setVisible(own);
    _stay->setValue(slide.staySec.value_or(OWN_STAY_DEFAULT_SEC));
    _stay->setEnabled(!state.locked);
    _play->setLabel(uiText(state.isPlaying ? "panel.simulation.stopSlide"
                                           : "panel.simulation.playSlide"));
    _play->setIcon(mdiButtonIcon(state.isPlaying ? "stop" : "play", uiPx(16),
                                 {uiColor("fg-primary"), std::nullopt, std::nullopt}));
    // Only a running sequence disables playing; a locked slide can still be played, since that
    // does not edit it.
    _play->setEnabled(!state.sequencePlaying);
    _continuation->setEnabled(!state.locked);
    _noMotion->setVisible(!state.hasMotion);
    _addRotate->setEnabled(!state.locked);
    _addMove->setEnabled(!state.locked);
}

}  // namespace tevro
