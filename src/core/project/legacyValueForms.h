// How values are written in legacy ".tevro" XML: numbers with trailing text,
// comma-separated vectors, quaternions and colours, colour and point elements,
// hex colours, flags, and the vertex and face lists of stored meshes. Every
// reader answers nothing for a value that is absent or unusable, so the caller
// applies its own default.
#pragma once

#include "core/records/ObjectRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}  // namespace pugi

namespace tevro::legacy {

// The first element of that name at any depth below `node` (document order).
pugi::xml_node inside(pugi::xml_node node, const char* name);
// The text of the direct text children of an element; nothing when there is no element.
std::optional<std::string> elementText(pugi::xml_node element);
std::optional<std::string> textInside(pugi::xml_node node, const char* name);

std::string trim(std::string_view text);

// The decimal number the text begins with (after leading white space), as a
// script's parseFloat reads it: "1.5mm" is 1.5, "abc" nothing.
std::optional<double> leadingNumber(std::string_view text);
// The whole number the text begins with: "12px" and "12.7" are 12.
std::optional<long long> leadingInteger(std::string_view text);
// The whole text (trimmed) as one decimal number, nothing otherwise.
std::optional<double> exactNumber(std::string_view text);

// "x,y,z": at least three parts, each beginning with a number.
std::optional<Vec3> parseVectorText(std::string_view text);
// "x,y,z,w": at least four numeric parts.
std::optional<Quat> parseQuaternionText(std::string_view text);
// "r,g,b" or "r,g,b,a" in 0..1; a missing alpha is 1.
std::optional<ColorRgba> parseColorText(std::string_view text);
// "R,G,B" whole numbers 0..255, divided by 255.
std::optional<ColorRgb> parseByteColorText(std::string_view text);
// "#AARRGGBB" or "#RRGGBB" (and "#RGB" when `allowShort`); alpha 1 without its pair.
std::optional<ColorRgba> parseHexColor(std::string_view text, bool allowShort = false);
// Exactly `count` numbers separated by commas; nothing for any other count.
std::optional<std::vector<double>> parseNumberList(std::string_view text, std::size_t count);

// Children R, G, B (required) and A (1 when absent or not a number).
std::optional<ColorRgba> readColorElement(pugi::xml_node element);
// Children X, Y, Z, all required.
std::optional<Vec3> readPointElement(pugi::xml_node element);

bool isTrueText(const std::optional<std::string>& text);
bool isFalseText(const std::optional<std::string>& text);

// Vertices "x,y,z/x,y,z/..."; unusable vertices are skipped.
std::vector<Vec3> parseVertexList(std::string_view text);

// One face of a stored mesh; normals per index only when the file gave all of them.
struct LegacyFace {
    std::vector<int> indices;
    std::optional<std::vector<Vec3>> vertexNormals;
};

// The `FInfo` faces under the element's `MeshFaceInfo` and `FaceInfoList` children.
std::vector<LegacyFace> readFaceLists(pugi::xml_node element);
std::vector<PolygonFace> toPolygonFaces(const std::vector<LegacyFace>& faces);

}  // namespace tevro::legacy
