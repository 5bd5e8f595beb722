// File names of projects: the name offered when saving (from the root folder),
// the root folder's name taken from a saved file, and which opened files are
// legacy designs or may be written back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tevro {

inline constexpr std::string_view UNTITLED_FILE_NAME = "untitled";

// Control characters and / \ : * ? " < > | become "_"; white space and dots
// are trimmed from both ends; an empty result gives `fallback`.
std::string sanitizeFileName(std::string_view name, std::string_view fallback);

// The last part of a path (after the last "/" or "\").
std::string_view fileNameOfPath(std::string_view path);

// The last part of a path without its last extension (a name whose only dot
// is its first character keeps it); an empty result gives `fallback`.
std::string baseNameWithoutExt(std::string_view path, std::string_view fallback);

// The file name Save offers for a design whose root folder has this name.
std::string suggestedProjectFileName(std::string_view rootFolderName);

// The root folder's new name after saving to `path`, when it is still untitled
// (empty, or one of `untitledTexts`: "common.untitled" in every language) and
// the file gives a name; otherwise nothing, and the folder keeps its name.
std::optional<std::string> rootNameAfterFile(std::string_view rootFolderName,
                                             std::string_view path,
                                             std::span<const std::string> untitledTexts);

// A legacy design: the name ends ".tevro" (any case), or the text begins,
// after white space, with "<?xml" or "<_2xModel".
bool isLegacyProjectFile(std::string_view fileName, std::string_view text);

// Only ".tevro4" files (any case) are bound for Save after opening; legacy and
// plain JSON files are never written back.
bool bindsForSave(std::string_view fileName);

}  // namespace tevro
