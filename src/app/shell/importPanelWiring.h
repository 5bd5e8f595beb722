// The import-part panel joined to the run: the file dialog, the 3D view's
// preview, the part files, thumbnails and the online client.
#pragma once

#include "app/scene/SceneViewSource.h"
#include "app/shell/AppSeams.h"

namespace tevro {

struct AppStores;
class FileDialogService;
class HttpClient;
class ImportPanelStore;
class LocalStorage;
class UserPartFolder;
class UserPartStore;

struct ImportPanelWiring {
    ImportPanelStore& panel;
    UserPartStore& parts;
    const UserPartFolder& partFiles;
    FileDialogService& files;
    HttpClient& client;
    LocalStorage& storage;
    scene::SceneViewSource view;  // shows the preview
};

// Fills the design row's slot "importPartDialog".
void wireImportPanel(AppSlots& slots, AppStores& stores, ImportPanelWiring wiring);

}  // namespace tevro
