// The settings dialog over the program's stores and services, and the start-up
// step's query of a local font over the same font source as the dialog's picker.
#pragma once

#include "app/shell/AppSeams.h"

namespace tevro {

class FileDialogService;
class LocalFontSource;
struct AppStores;

WidgetFactory settingsDialogFactory(AppStores& stores, FileDialogService& files,
                                    LocalFontSource* fonts);
// Leaves the query empty where there is no font source.
void wireLocalFontQuery(AppSeams& seams, LocalFontSource* fonts);

}  // namespace tevro
