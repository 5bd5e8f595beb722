// The surface kinds a part's `textureId` names, with the files behind each:
// the small legacy tiling bitmap and the physically based colour, normal and
// roughness set with the real-world size one image covers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

constexpr double QUARTER_TURN = 1.5707963267948966;

struct TextureKind {
    int id = 0;
    const char* kind = "";  // "none", "wood", ...
    const char* ja = "";
    const char* en = "";
};

inline constexpr TextureKind TEXTURE_KINDS[] = {
    {0, "none", "なし", "None"},       {1, "wood", "木目", "Wood grain"},
    {2, "glulam", "集成材", "Glulam"}, {3, "veneer", "ベニヤ", "Veneer"},
    {4, "osb", "OSB", "OSB"},          {5, "iron", "鉄", "Iron"},
    {6, "plywood", "合板", "Plywood"}, {7, "rough", "粗い表面", "Rough"},
};

struct LegacyTexture {
    int id = 0;
    const char* url = "";
    int size = 256;  // square, pixels
};

inline constexpr LegacyTexture LEGACY_TEXTURE_URLS[] = {
    {1, "/textures/texWoodG.bmp", 256}, {2, "/textures/texWoodS.bmp", 256},
    {3, "/textures/texWoodR.bmp", 256}, {4, "/textures/texWoodB.bmp", 256},
    {5, "/textures/texIronA.bmp", 128}, {6, "/textures/texPlywood.bmp", 256},
    {7, "/textures/texRough.bmp", 256},
};

struct PhysicalSize {
    double longM = 1;   // what the image's width covers
    double shortM = 1;  // what its height covers
};

struct PbrTextureSet {
    int id = 0;
    const char* directory = "";  // under "/textures/wood/"
    PhysicalSize physicalSize;
    std::optional<double> rotation;  // radians; none means a quarter turn
    int width = 0;
    int height = 0;

    std::string color() const;
    std::string normal() const;
    std::string roughness() const;
    double effectiveRotation() const { return rotation.value_or(QUARTER_TURN); }
};

inline const PbrTextureSet PBR_TEXTURE_SETS[] = {
    {1, "spf", {2, 1}, QUARTER_TURN, 2048, 1024},
    {2, "glulam", {1, 1}, QUARTER_TURN, 2048, 2048},
    {3, "veneer", {1, 1}, QUARTER_TURN, 2048, 2048},
    {4, "osb", {1, 1}, QUARTER_TURN, 2048, 2048},
    {5, "iron", {0.3, 0.3}, 0.0, 512, 512},
    {6, "plywood", {2, 1}, QUARTER_TURN, 2048, 1024},
    {7, "rough", {1, 1}, QUARTER_TURN, 2048, 2048},
};

const TextureKind* findTextureKind(int textureId);
const LegacyTexture* findLegacyTexture(int textureId);
const PbrTextureSet* findPbrTextureSet(int textureId);

// The interface-text key of a kind's name: "panel.property.textureName." + kind.
std::string textureNameKey(int textureId);

// The picture the texture picker shows: the set's colour image, else the legacy
// bitmap; empty for id 0 and unknown ids.
std::string getTextureSwatchUrl(int textureId);

}  // namespace tevro
