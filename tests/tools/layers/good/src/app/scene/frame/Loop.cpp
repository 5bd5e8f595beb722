// A part of the view's controller that reaches the others through the controller.
#include "app/scene/SceneController.h"
#include "app/render/Renderer.h"
