// The distance-field texts of the view: the program's one text engine over its
// files, reporting back on the Qt event loop, and the start of the layout of
// every text in a scene object in the font the settings choose.
#pragma once

#include <functional>

#include "core/geometry/SceneObject.h"
#include "core/geometry/sdfText.h"

namespace tevro {
class SettingsStore;
}  // namespace tevro

namespace tevro::scene {

// Made on first use; its reports run on the interface thread once the event
// loop turns (none before there is an application object).
SdfTextEngine& programTextEngine();

// The font of the settings `text3dFontFamily` and the local font (the default
// font without settings).
Text3dFontChoice textFontChoice(const SettingsStore* settings);

// Lays the text out in the chosen font; `onLaidOut` runs when the layout arrived.
void startTextLayout(SdfText& text, const Text3dFontChoice& choice,
                     std::function<void()> onLaidOut);

// True while a text under the object (its children and overlays included)
// waits for the layout it was started with.
bool hasTextAwaitingLayout(const SceneObject& object);

}  // namespace tevro::scene
