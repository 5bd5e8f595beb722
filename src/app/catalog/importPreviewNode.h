// The spinning preview of the import panel as the 3D view draws it: a part
// record that is not in the document, built like any placed part.
#pragma once

#include <memory>
#include <string>

#include "core/catalog/DmeshData.h"

namespace tevro::render {
class Node;
}  // namespace tevro::render

namespace tevro {

inline constexpr const char* IMPORT_PREVIEW_NAME = "__import_preview__";
inline constexpr const char* CATALOG_PREVIEW_NAME = "__catalog_preview__";

// Null for a mesh without vertices.
std::shared_ptr<render::Node> buildImportPreviewNode(const std::string& modelName,
                                                     const DmeshData& mesh, const ColorRgb& color,
                                                     bool noOutline);

}  // namespace tevro
