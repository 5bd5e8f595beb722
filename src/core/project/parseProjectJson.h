// The project reader: the text of a ".tevro4" file to a document in memory.
// It trusts nothing in the file: what it cannot read it refuses with a message
// for the user, and optional parts that are broken are left out or repaired.
#pragma once

#include "core/base/jsonNesting.h"
#include "core/project/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// Larger texts are refused before they are parsed.
inline constexpr std::size_t MAX_PROJECT_TEXT_BYTES = std::size_t{1} << 30;
// Arrays and objects nested deeper than this are refused.
inline constexpr int MAX_PROJECT_JSON_DEPTH = MAX_JSON_DEPTH;

inline constexpr std::string_view PROJECT_NOT_JSON_MESSAGE =
    "JSONの解析に失敗しました。ファイルが破損している可能性があります。";
inline constexpr std::string_view PROJECT_NOT_OBJECT_MESSAGE = "無効なプロジェクトファイルです";
inline constexpr std::string_view PROJECT_NO_VERSION_MESSAGE = "バージョン情報がありません";
inline constexpr std::string_view PROJECT_NO_OBJECTS_MESSAGE = "オブジェクトデータがありません";

// "未対応のバージョンです (v2)。アプリを更新してください。"
std::string unsupportedVersionMessage(double version);
// "ファイルが大きすぎて開けません (1536 MB)。" for a text over the limit.
std::string projectTooLargeMessage(std::uint64_t bytes);
// The message for a polygon whose shared mesh is not in the file.
std::string missingPolygonMeshMessage(std::string_view meshRef);

struct ProjectReadResult {
    std::optional<ProjectFile> project;
    std::string error;  // for the user, set when the file was refused
    // Folder, slide and object entries that did not read and were left out, each
    // as "objects[3]: <reason>". The file on disk still holds them.
    std::vector<std::string> leftOut{};
    explicit operator bool() const { return project.has_value(); }
};

// Checks and repairs a parsed document.
ProjectReadResult normalizeProject(const Json& value);
// Parses the text and reads it with `normalizeProject`.
ProjectReadResult parseProjectJson(std::string_view text);

}  // namespace tevro
