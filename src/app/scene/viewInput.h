// The view's input as its handlers read it: pointer clicks, keys, wheel
// gestures, and what the value balloon is editing.
#pragma once

#include <QPointF>

#include <string>

class QWheelEvent;

namespace tevro::scene {

// What a click needs of its pointer event: where, in canvas pixels, and the keys held.
struct PointerClick {
    QPointF position;
    bool shift = false;
    bool ctrl = false;
    bool meta = false;
};

// What the value balloon edits: a move arrow, a plane square, a rotation ring, a
// resize arrow (by its direction) or a protractor's angle.
enum class BalloonKind { Move, PlaneMove, Rotate, Resize, ProtractorAngle };
struct BalloonInput {
    BalloonKind kind = BalloonKind::Move;
    int index = -1;  // the axis, ring, plane or resize direction
    bool operator==(const BalloonInput&) const = default;
};
struct BalloonOrigin {
    bool fromWheel = false;
    bool fromHover = false;
};

// The balloon's second line during a ring drag: "Snap" at a 45-degree snap,
// else the step of the precision ring ("Step 1°").
std::string rotationStepLabel(bool snappedTo45, double precisionDeg);

// The quiet time after the last wheel notch before its undo step is committed.
inline constexpr int WHEEL_HISTORY_COMMIT_MS = 1000;
inline constexpr double WHEEL_PROTRACTOR_STEP_DEG = 0.1;

// A key press or release over the view, as its handlers read it: `key` is the
// typed text in lower case or the key's name ("5", "+", "escape", "enter",
// "delete", "backspace", "shift"), `code` the physical key ("Space", "KeyZ").
struct ViewKey {
    std::string key;
    std::string code;
    bool ctrl = false;
    bool meta = false;
    bool shift = false;
    bool alt = false;
    bool autoRepeat = false;
};
// What one of the view's key steps did: nothing (the next step runs), took the
// key (nothing else sees it), or stopped it without taking it.
enum class KeyOutcome { NotTaken, Taken, Stopped };

// A wheel event as the trackpad rules read it: deltas in pixels or lines.
struct WheelGesture {
    double deltaX = 0;
    double deltaY = 0;
    bool inPixels = false;
    bool ctrl = false;
    bool shift = false;
};
WheelGesture wheelGestureOf(const QWheelEvent& event);

}  // namespace tevro::scene
