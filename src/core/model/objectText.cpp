// The default names of new objects in Japanese and English.
#include "core/model/objectText.h"

#include "core/model/ModelEnvironment.h"

#include <array>

namespace tevro {

namespace {

// One row per name. The texts are views on string literals, so the table is built at compile time
// and owns no memory.
struct NameText {
    std::string_view key;
    std::string_view ja;
    std::string_view en;
};

// The count must equal the number of rows: too small does not compile, too large leaves blank rows
// that an empty key would match.
constexpr std::array<NameText, 18> OBJECT_TEXTS{{
    {"objects.defaultLumber", "角材", "Lumber"},
    {"objects.defaultBoard", "板材", "Board"},
    {"objects.defaultCylinder", "円柱", "Cylinder"},
    {"objects.defaultRoundBoard", "丸棒", "Round Bar"},
    {"objects.defaultTube", "丸パイプ", "Round Pipe"},
    {"objects.defaultWaveBoard", "波板", "Corrugated Sheet"},
    {"objects.defaultWireMesh", "金網", "Wire Mesh"},
    {"objects.defaultSteelProfile", "型鋼", "Steel Profile"},
    {"objects.defaultScrew", "ビス", "Screw"},
    {"objects.defaultPolygon", "ポリゴン", "Polygon"},
    {"objects.defaultProcessed", "加工材", "Processed Material"},
    {"objects.defaultExtrude", "3Dプリンタパーツ", "3D Printer Part"},
    {"objects.defaultDimension", "寸法線", "Dimension"},
    {"objects.defaultProtractor", "分度器", "Protractor"},
    {"objects.defaultComment", "コメント", "Comment"},
    {"objects.defaultPicture", "画像", "Picture"},
    {"objects.defaultText", "テキスト", "Text"},
    {"objects.defaultTextBoard", "テキストボード", "Text Board"},
}};

}  // namespace

// Scans the table for an exact key. Only the exact language "en" selects English, so "en-US" or an
// empty language gives Japanese. An unknown key comes back as its own text.
std::string objectText(std::string_view key, std::string_view language) {
    for (const auto& entry : OBJECT_TEXTS) {
        if (entry.key == key) {
            return std::string(language == "en" && !entry.en.empty() ? entry.en : entry.ja);
        }
    }
    return std::string(key);
}

// Asks for the language on each call, so nothing is cached here.
std::string objectText(std::string_view key) {
    return objectText(key, textLanguage());
}

}  // namespace tevro
