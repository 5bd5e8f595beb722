// An online catalogue entry's downloaded model files, read by the part
// readers, and their assembly into one load: its kind, the centred meshes and
// one preview mesh. Everything here is outside input and needs Qt Core only.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/online/feedRecords.h"
#include "core/catalog/DmeshData.h"

namespace tevro {

enum class OnlinePartKind { Single, Merged, Variant };
std::string_view onlinePartKindText(OnlinePartKind kind);

struct LoadedPartFile {
    DmeshData dmesh;
    std::string format;  // "mqo", "dmesh", "stl", "obj" or "gltf"
};

struct OnlinePartLoad {
    OnlinePartEntry detail;
    OnlinePartKind kind = OnlinePartKind::Single;
    std::vector<LoadedPartFile> loaded;  // in file order
    DmeshData previewMesh;
    std::string serverThumb;  // PNG data URL, "" when the picture could not be had
};

// One downloaded model file read by its format; nothing with the reader's error.
std::optional<LoadedPartFile> readOnlinePartFile(const QByteArray& bytes, const std::string& format,
                                                 std::string& error);
// Kind, centring and preview of an entry's read files; throws std::invalid_argument
// for an entry without files.
OnlinePartLoad assembleOnlinePartLoad(OnlinePartEntry entry, std::vector<LoadedPartFile> files,
                                      std::string serverThumb);

}  // namespace tevro
