// What the import panel needs of the rest of the program; every member may
// stay empty and the panel then does without.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/catalog/UserPartStore.h"
#include "core/catalog/meshImporter.h"

namespace tevro::render {
class Node;
}  // namespace tevro::render

namespace tevro {

class HttpClient;

// A chosen model file: its bytes, name and how to reach its companion files.
struct ChosenMeshFile {
    QByteArray bytes;
    std::string fileName;
    std::function<void(const std::string& name, std::function<void(std::optional<QByteArray>)>)>
        sidecar;  // empty: no companion files can be had
};

struct ImportPanelServices {
    // Asks for a model file; nothing when cancelled, or the error.
    std::function<void(std::function<void(std::optional<ChosenMeshFile>, std::string error)>)>
        chooseMeshFile;
    // Reads a chosen file once; the raw mesh for the units to convert.
    std::function<MeshImport(const MeshBytes&, MeshFormat, const MeshSidecars*)> extractMesh =
        [](const MeshBytes& bytes, MeshFormat format, const MeshSidecars* sidecars) {
            return extractMeshData(bytes, format, sidecars);
        };
    std::function<void(std::shared_ptr<render::Node>)> setPreview;
    std::function<void()> clearPreview;
    // A 128 px picture of the part as a PNG data URL; "" when none can be had.
    std::function<std::string(const DmeshData& mesh, const ColorRgb& color)> renderThumbnail;
    // Writes a part's file; `done` hears why it failed, or "".
    std::function<void(const UserPart& part, std::function<void(std::string error)> done)> saveUserPart;
    HttpClient* client = nullptr;  // none: the catalogue shows its load error
    int fetchTimeoutMs = 30000;
    std::function<std::string()> now;  // ISO 8601; empty: the clock
};

}  // namespace tevro
