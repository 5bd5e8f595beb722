// The walk-through panel.
#include "app/shell/WalkthroughOverlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/Toggle.h"
#include "app/panels/uiText.h"
#include "core/base/i18n/I18n.h"
#include "core/model/WalkthroughStore.h"

namespace tevro {

namespace {

// The slider counts centimetres in 5 cm steps.
constexpr int CM_PER_M = 100;
constexpr int SLIDER_STEP_CM = 5;

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

}  // namespace

// Compares doubles exactly, with no tolerance, so a height one centimetre off a preset already
// gives "free". The other three strings must stay the same as the ids in makePresets(), which has
// no choice for "free".
QString WalkthroughOverlay::presetFor(double eyeHeight) {
    if (eyeHeight == WALKTHROUGH_EYE_HEIGHTS.child) {
        return "child";
    }
    if (eyeHeight == WALKTHROUGH_EYE_HEIGHTS.kid) {
        return "kid";
    }
    if (eyeHeight == WALKTHROUGH_EYE_HEIGHTS.adult) {
        return "adult";
    }
    return "free";
}

// The order matters: build() creates the labels, toggle and button without text, and relabel() and
// sync() then use those widgets without null checks, as do the subscription handlers.
WalkthroughOverlay::WalkthroughOverlay(WalkthroughStore& store, QWidget* parent)
    : QFrame(parent), _store(store) {
    setObjectName("walkthroughOverlay");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    build();
    relabel();
    sync();
    _subscriptions.push_back(_store.subscribe([this](const WalkthroughState&) { sync(); }));
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged(
        [this](const std::string&) { relabel(); }));
    // The panel is not in a layout of its parent, so it watches the parent's resize events to keep
    // its place.
    if (parent) {
        parent->installEventFilter(this);
    }
    place();
}

void WalkthroughOverlay::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    _hint = new QLabel(this);
    _hint->setAlignment(Qt::AlignCenter);
    QFont small = _hint->font();
    small.setPixelSize(12);
    _hint->setFont(small);
    column->addWidget(_hint);
    column->addWidget(divider(QFrame::HLine, this));

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    _eyeLabel = new QLabel(this);
    row->addWidget(_eyeLabel);
    _row = row;
    _presets = makePresets();
    row->addWidget(_presets);
    _slider = new QSlider(Qt::Horizontal, this);
    // The slider holds whole centimetres while the store holds metres, so 0.3 to 3 m becomes 30 to
    // 300.
    _slider->setRange(int(std::lround(MIN_EYE_HEIGHT * CM_PER_M)),
                      int(std::lround(MAX_EYE_HEIGHT * CM_PER_M)));
    _slider->setSingleStep(SLIDER_STEP_CM);
    _slider->setPageStep(SLIDER_STEP_CM);
    _slider->setMinimumWidth(120);
    // Dragging can stop on any centimetre, so the value is rounded to the nearest step before it
    // is stored: 122 gives 124 / 5 * 5 = 120, and 123 gives 125 / 5 * 5 = 125.
    connect(_slider, &QSlider::valueChanged, this, [this](int cm) {
        // Steps of 5 cm, as the slider's own steps.
        const int stepped = (cm + SLIDER_STEP_CM / 2) / SLIDER_STEP_CM * SLIDER_STEP_CM;
        _store.setEyeHeight(double(stepped) / CM_PER_M);
    });
    row->addWidget(_slider);
    _height = new QLabel(this);
    // Room for three digits, so that the row does not shift when the height goes from 95 to 100
    // cm.
    _height->setMinimumWidth(_height->fontMetrics().horizontalAdvance("000 cm"));
    row->addWidget(_height);
    row->addWidget(divider(QFrame::VLine, this));
    _ground = new Toggle({}, this);
    _ground->onChange = [this](bool on) { _store.setGroundDetection(on); };
    row->addWidget(_ground);
    _exit = new Button({}, Button::Variant::Primary, Button::Size::Sm, this);
    connect(_exit, &QPushButton::clicked, this, [this] { _store.exit(); });
    row->addWidget(_exit);
    column->addLayout(row);
}

ChoiceGroup* WalkthroughOverlay::makePresets() {
    // The choice keeps its labels (it elides them to fit): a new language makes a new one.
    _presetsLanguage = I18n::getInstance().language();
    auto* presets = new ChoiceGroup({{"child", uiText("walkthrough.preset.child")},
                                     {"kid", uiText("walkthrough.preset.kid")},
                                     {"adult", uiText("walkthrough.preset.adult")}},
                                    presetFor(_store.state().eyeHeight), this);
    presets->setMinimumWidth(presets->fontMetrics().horizontalAdvance("MMMMMMMMMMMMMMMMMMMM"));
    presets->onChange = [this](const QString& value) {
        if (value == "child") {
            _store.setEyeHeight(WALKTHROUGH_EYE_HEIGHTS.child);
        } else if (value == "kid") {
            _store.setEyeHeight(WALKTHROUGH_EYE_HEIGHTS.kid);
        } else if (value == "adult") {
            _store.setEyeHeight(WALKTHROUGH_EYE_HEIGHTS.adult);
        }
    };
    return presets;
}

void WalkthroughOverlay::relabel() {
    _hint->setText(uiText("walkthrough.hint"));
    _eyeLabel->setText(uiText("walkthrough.eyeHeight"));
    // During construction build() has just made the presets in the current language, so this is
    // skipped; it runs once the language differs from the one they were made in.
    if (_presets && _presetsLanguage != I18n::getInstance().language()) {
        ChoiceGroup* fresh = makePresets();
        _row->replaceWidget(_presets, fresh);
        // replaceWidget() takes the old group out of the row but leaves it a child of the panel,
        // so it has to be deleted separately.
        _presets->deleteLater();
        _presets = fresh;
    }
    _ground->setText(uiText("walkthrough.groundDetection"));
    _exit->setLabel(uiText("walkthrough.exit"));
    // New texts change the panel's size. place() also adjusts it, but does nothing without a
    // parent.
    adjustSize();
    place();
}

void WalkthroughOverlay::sync() {
    const WalkthroughState& s = _store.state();
    _presets->setValue(presetFor(s.eyeHeight));
    // Rounds instead of truncating, since a product can fall just below the whole number: 1.15 *
    // 100 is 114.99999999999999 and would be cut to 114.
    const int cm = int(std::lround(s.eyeHeight * CM_PER_M));
    if (_slider->value() != cm) {
        // Without the blocker, setValue() would run the slider's handler, which would write the
        // stepped height back: a stored 1.63 m would turn into 1.65 m.
        const QSignalBlocker quiet(_slider);
        _slider->setValue(cm);
    }
    _height->setText(QString::number(cm) + " cm");
    if (_ground->isChecked() != s.groundDetection) {
        _ground->setChecked(s.groundDetection);
    }
}

// Centres the panel and keeps its gap to the bottom edge. The size is adjusted first because both
// coordinates depend on it: a 500 x 90 panel in a 1200 x 800 parent goes to x = 350, y = 800 - 90
// - 24 = 686.
void WalkthroughOverlay::place() {
    if (QWidget* p = parentWidget()) {
        adjustSize();
        move((p->width() - width()) / 2, p->height() - height() - BOTTOM_GAP_PX);
    }
}

bool WalkthroughOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The event is passed on, not consumed, so the parent still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

}  // namespace tevro
