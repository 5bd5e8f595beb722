// A part of the view's controller that reaches into another part.
#include "app/scene/SceneController.h"
#include "app/scene/camera/ViewCamera.h"
