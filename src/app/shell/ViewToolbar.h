// The view toolbar of design mode: the display row (draw style, shadow, floor,
// outline, perspective, annotation text size, coordinate space, walk-through)
// and the align row (align and distribute along three axes, equal lengths).
// Each row folds open and shut with its flag in the panel store. The align
// icons turn with the camera so that they point the way their axis runs.
#pragma once

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/panels/ToolbarDensity.h"
#include "core/base/Subscription.h"
#include "core/model/EditorStore.h"
#include "core/model/alignOffsets.h"

class QPushButton;
class QVariantAnimation;

namespace tevro {

class AnnotationTextSizeStore;
class Button;
class NumberInput;
class ObjectStore;
class PanelOpenStore;
class SegmentedControl;
class SelectionCommands;
class SettingsStore;

namespace scene {
class OrbitControls;
}

inline constexpr int VIEW_TOOLBAR_BREAKPOINT_PX = 1480;
inline constexpr int CAMERA_POLL_MS = 100;

struct ViewToolbarSources {
    EditorStore& editor;
    ObjectStore& objects;
    SettingsStore& settings;
    PanelOpenStore& panels;
    AnnotationTextSizeStore& textSize;
    SelectionCommands& commands;
};

// What the toolbar asks of the 3D view; any member may be empty.
struct ViewToolbarScene {
    std::function<void(DrawMode)> setDrawMode;
    std::function<void(bool)> setShadowEnabled;
    std::function<void(bool)> setFloorVisible;
    std::function<void(double degrees)> setFov;
    // The orbit controls, or null before the view first mounted.
    std::function<scene::OrbitControls*()> controls;
    std::function<bool()> walkthroughActive;
    std::function<void()> toggleWalkthrough;
};

enum class AlignLengthMode { Max, Min, Custom };

// The turn of the icons of an axis group, in degrees, for the camera's azimuth.
double alignIconRotation(AlignAxis axis, double azimuthDeg, bool cameraAbove);

class ViewToolbar : public ToolbarDensityProvider {
    Q_OBJECT
  public:
    ViewToolbar(ViewToolbarSources sources, ViewToolbarScene scene, QWidget* parent = nullptr);
    ~ViewToolbar() override;

    // The parts tests drive.
    QWidget* displayRow() const { return _displayRow; }
    QWidget* alignRow() const { return _alignRow; }
    // The button of an action such as "align.fbMax" or "align.lrDistrib".
    QPushButton* alignButton(const std::string& actionId) const;
    QWidget* lengthGroup() const { return _lengthGroup; }
    NumberInput* lengthField() const { return _lengthField; }
    SegmentedControl* lengthModeControl() const { return _lengthMode; }
    QPushButton* lengthApplyButton() const;
    double customLength() const { return _customLength; }
    AlignLengthMode lengthMode() const { return _mode; }
    double iconRotation(AlignAxis axis) const;
    bool followingCamera() const { return _cameraSubscription.active(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Below the density breakpoint the groups draw closer together; groups that
    // still do not fit are hidden whole from the end of the row (the View menu
    // keeps every command), so that no control is ever cut.
    void fitRows();
    void fitRow(QWidget* row);

    struct AlignButtonEntry {
        std::string actionId;
        AlignAxis axis;
        bool distribute;
        QPushButton* button;
        QString tooltipText;
    };

    QWidget* buildDisplayRow();
    QWidget* buildAlignRow();
    QWidget* buildLengthGroup(QWidget* parent);
    void rebuildRows();
    void followCamera();
    void cameraChanged();
    void syncDisplay();
    void syncAlign();
    void syncLength();
    void selectionChanged();
    void applyLength();
    void retooltip();
    void setRowOpen(QWidget* row, QVariantAnimation*& animation, bool open, bool animate);

    ViewToolbarSources _s;
    ViewToolbarScene _scene;
    QWidget* _displayRow = nullptr;
    QWidget* _alignRow = nullptr;
    QVariantAnimation* _displayFold = nullptr;
    QVariantAnimation* _alignFold = nullptr;

    SegmentedControl* _drawMode = nullptr;
    Button* _shadow = nullptr;
    Button* _floor = nullptr;
    Button* _outline = nullptr;
    SegmentedControl* _perspective = nullptr;
    SegmentedControl* _textSizeControl = nullptr;
    SegmentedControl* _coordSpace = nullptr;
    Button* _walkthrough = nullptr;

    std::vector<AlignButtonEntry> _alignButtons;
    QWidget* _lengthGroup = nullptr;
    SegmentedControl* _lengthMode = nullptr;
    NumberInput* _lengthField = nullptr;
    QPushButton* _apply = nullptr;

    AlignLengthMode _mode = AlignLengthMode::Custom;
    double _customLength = 0.6;
    std::vector<double> _candidates;
    std::vector<std::string> _seenSelection;
    double _azimuthDeg = 0;
    bool _cameraAbove = true;
    QTimer _cameraRetry;
    Subscription _cameraSubscription;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
