// The document and app stores the 3D view reads and follows; the scene
// controller and its mesh registry share one set.
#pragma once

namespace tevro {
class AnnotationTextSizeStore;
class AppModeStore;
class EditorStore;
class LayerStore;
class LeftPanelStore;
class MovableGroupStore;
class ObjectStore;
class PaintToolStore;
class SelectionCommands;
class SettingsStore;
class SlideStore;
class WalkthroughStore;
}  // namespace tevro

namespace tevro::scene {

// Any of them may be missing.
struct SceneStores {
    ObjectStore* objects = nullptr;
    EditorStore* editor = nullptr;
    LayerStore* layers = nullptr;
    AppModeStore* appMode = nullptr;
    SettingsStore* settings = nullptr;
    AnnotationTextSizeStore* annotationTextSize = nullptr;
    LeftPanelStore* leftPanel = nullptr;  // the paint panel hides the gizmo
    MovableGroupStore* movableGroups = nullptr;
    WalkthroughStore* walkthrough = nullptr;
    PaintToolStore* paintTool = nullptr;  // the view paints while the paint panel is open
    SelectionCommands* commands = nullptr;
    SlideStore* slides = nullptr;  // the slides' base poses and pages of movable groups
};

}  // namespace tevro::scene
