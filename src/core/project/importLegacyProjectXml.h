// Reading a legacy ".tevro" project (XML, root `_2xModel`) into a project
// document: camera, folders, slides, paints, objects, the cut list's stock
// lengths and placements, and the thumbnail, with warnings about what the
// current version leaves out. Legacy files are only ever read.
#pragma once

#include "core/project/ProjectFile.h"
#include "core/project/legacyObjectConversion.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::string_view LEGACY_PROJECT_EXTENSION = ".tevro";
// Followed by the parser's own description of the fault.
inline constexpr std::string_view LEGACY_XML_ERROR_PREFIX = "XMLの解析に失敗しました: ";

// A stock length the user set on one piece in the legacy cut list.
struct LegacyBaseOverride {
    std::string partsName;
    Vec3 standardSizeM;
    std::string modelType;
    int baseId = 0;  // the piece's ordinal under its separator
    long long customLengthMm = 0;
    friend bool operator==(const LegacyBaseOverride&, const LegacyBaseOverride&) = default;
};

// Where the legacy cut list placed one part on one stock piece.
struct LegacyPartsPlacement {
    std::string partsName;
    Vec3 standardSizeM;
    int baseId = 0;
    std::string partsId;  // "legacy-" + the part's cut id
    double x = 0;
    double z = 0;
    bool reverseTB = false;
    bool reverseLR = false;
    friend bool operator==(const LegacyPartsPlacement&, const LegacyPartsPlacement&) = default;
};

struct LegacyImportResult {
    // Version, camera, objects, the slides as `snaps` and the paint snapshot
    // (only when a paint was read); the folders are in `layers`.
    ProjectFile project;
    std::vector<LayerRecord> layers;  // the root first
    std::vector<SlideRecord> slides;  // the same list as project.snaps
    std::vector<LegacyBaseOverride> legacyBaseOverrides;
    std::vector<LegacyPartsPlacement> legacyPartsPlacements;
    std::vector<std::string> warnings;  // in the interface language
    std::optional<std::string> legacyThumbnailBase64;
};

struct LegacyImportOptions {
    legacy::ModelResolver dmeshResolver;                 // catalogue part models
    std::optional<legacy::ActiveStandardSet> activeSet;  // for standard matching
};

struct LegacyImportReadResult {
    std::optional<LegacyImportResult> result;
    std::string error;  // for the user, set when the file was refused
    explicit operator bool() const { return result.has_value(); }
};

// Only text that is not well-formed XML is refused; everything else falls back
// to defaults or is left out. The parser reads the text alone: no entities,
// documents or schemas are loaded from anywhere.
LegacyImportReadResult importLegacyProjectXml(std::string_view text,
                                              const LegacyImportOptions& options = {});

// The document of an import as the stores take it: the project with its folders.
ProjectFile legacyProjectDocument(const LegacyImportResult& imported);

}  // namespace tevro
