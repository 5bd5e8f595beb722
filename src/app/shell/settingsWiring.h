// The settings dialog over the program's stores and services, and the start-up
// step's query of a local font over the same font source as the dialog's picker.
#pragma once

#include "app/scene/SceneViewSource.h"
#include "app/shell/AppSeams.h"

namespace tevro {

class FileDialogService;
class LocalFontSource;
struct AppStores;

// The dialog's sounds and pixel ratio come from `view` while it gives one.
WidgetFactory settingsDialogFactory(AppStores& stores, FileDialogService& files,
                                    LocalFontSource* fonts, scene::SceneViewSource view);
// Leaves the query empty where there is no font source.
void wireLocalFontQuery(AppSeams& seams, LocalFontSource* fonts);

}  // namespace tevro
