// The part-model catalogues: the Japanese one as the product lists it and the
// English one built from it once.
#include "core/catalog/dmeshCatalog.h"

#include "core/records/ModelEnvironment.h"

#include <cctype>
#include <utility>

namespace tevro {

namespace {

// Builds the part-model catalogues from one hand-written table and derives names from it. Each
// row's id and file names become model names such as "Hinge/Hinge 25mm.dmesh", which act as the
// keys shared by both languages. The Japanese catalogue takes its labels from the table; the
// English one is a copy whose labels are worked out from the ids and model names. Both are built
// on first use and kept for the rest of the run. A second table links some models to a companion
// sub-part, whose own model name is formed from the folder of the main model.
struct CategoryRow {
    const char* id;
    const char* label;
    std::vector<std::pair<const char*, const char*>> entries;  // file name, label
};

// The id and the file name are not just display text: buildJapanese joins them into the model
// name, so changing either changes the key under which the model is looked up. Double blanks
// inside a file name are part of that key too. The rows are made anew on each call, and the
// pointers refer to string literals.
std::vector<CategoryRow> categoryRows() {
    return {
        {"Brick",
         "レンガ",
         {{"Brick (Common)", "赤レンガ（キホン）"},
          {"Brick (Half)", "赤レンガ（ハンマス）"},
          {"Brick (Other)", "赤レンガ（ヨーカン）"},
          {"Brick (Thin)", "赤レンガ（ハンペン）"},
          {"Paving Brick (Common)", "敷・積両用レンガ ブリックヤード（キホン）"},
          {"Paving Brick (Half)", "敷・積両用レンガ ブリックヤード（ハンマス）"}}},
        {"Car Model",
         "車モデル",
         {{"Compact Car", "コンパクトカー"},
          {"Light Vehicle", "軽自動車"},
          {"Minivan", "ミニバン"},
          {"Sedan", "セダン"}}},
        {"Concrete",
         "コンクリート製品",
         {{"Base-Stone 2 x 4 Block 75", "沓石2x4ブロック 75用"},
          {"Base-Stone 2 x 4 Block 90", "沓石2x4ブロック 90用"},
          {"Base-Stone With Paddle 150", "羽子板付 沓石 150"},
          {"Base-Stone With Paddle 240", "羽子板付 沓石 240"},
          {"Fence Block 180 x 250", "フェンスブロック180x250"},
          {"Fence Block 180 x 450", "フェンスブロック180x450"},
          {"Lightweight Block 10cm  (Common)", "軽量ブロック10cm（キホン）"},
          {"Lightweight Block 10cm  (Half)", "軽量ブロック10cm（半マス）"},
          {"Lightweight Block 10cm  (Other)", "軽量ブロック10cm（ヨーカン）"},
          {"Lightweight Block 10cm  (Thin)", "軽量ブロック10cm（スミ）"},
          {"Lightweight Block 12cm  (Common)", "軽量ブロック12cm（キホン）"},
          {"Lightweight Block 12cm  (Half)", "軽量ブロック12cm（半マス）"},
          {"Lightweight Block 12cm  (Thin)", "軽量ブロック12cm（スミ）"},
          {"Lightweight Block 15cm  (Common)", "軽量ブロック15cm（キホン）"},
          {"Lightweight Block 15cm  (Half)", "軽量ブロック15cm（半マス）"},
          {"Lightweight Block 15cm  (Thin)", "軽量ブロック15cm（スミ）"}}},
        {"Doll Model",
         "人モデル",
         {{"Adult 170cm", "大人170cm"},
          {"Baby 100cm", "幼児100cm"},
          {"Child 130cm", "子供130cm"},
          {"Sitting Adult 170cm", "座った大人170cm"},
          {"Sitting Baby 100cm", "座った幼児100cm"},
          {"Sitting Child 130cm", "座った子供130cm"}}},
        {"Hinge",
         "蝶番",
         {{"Hinge 25mm", "蝶番25mm"},
          {"Hinge 32mm", "蝶番32mm"},
          {"Hinge 38mm", "蝶番38mm"},
          {"Hinge 51mm", "蝶番51mm"},
          {"Hinge 64mm", "蝶番64mm"}}},
        {"LABRICO",
         "LABRICO(ラブリコ)",
         {{"1x4 Adjuster", "1×4アジャスター"},
          {"2x4 Adjuster", "2×4アジャスター"},
          {"1x4 Adjuster support", "1×4アジャスターサポート"},
          {"2x4 Joint Set", "2×4ジョイント_セット"},
          {"2x4 Strong prop cap", "2×4強力突ぱりキャップ"},
          {"2x4 Shelf holder-double", "2×4棚受ダブル"},
          {"2x4 Shelf holder-single", "2×4棚受シングル"},
          {"Shelf holder", "シェルフサポート"},
          {"1x4 Shelf holder", "1×4棚受"},
          {"1x6 Shelf holder", "1×6棚受"},
          {"1x8 Shelf holder", "1×8棚受"},
          {"TV hanger", "テレビハンガー"}}},
        {"LABRICO-IRON",
         "LABRICO IRON(ラブリコアイアン)",
         {{"1x4 Adjuster Iron", "1×4アジャスターアイアン"},
          {"2x4 Adjuster Iron", "2×4アジャスターアイアン"},
          {"Joint", "ジョイントアイアン"},
          {"Rod L", "伸縮アイアンロッドL"},
          {"Rod M", "伸縮アイアンロッドM"},
          {"Rod S", "伸縮アイアンロッドS"},
          {"Shelf Support", "シェルフサポートアイアン"}}},
        {"Metallic Material",
         "金物など",
         {{"Castor-30mm (Capacity 5kg)", "キャスター30mm（耐荷重5kg）"},
          {"Castor-40mm (Capacity 10kg)", "キャスター40mm（耐荷重10kg）"},
          {"Castor-50mm (Capacity 15kg)", "キャスター50mm（耐荷重15kg）"},
          {"Ceramics Konb", "陶器つまみ"},
          {"Handle (Large)", "取手（大）"},
          {"Handle (Small)", "取手（小）"}}},
        {"Tile",
         "タイル",
         {{"Interior Tile 100 Square", "内装タイル 100角"},
          {"Interior Tile 50 Square", "内装タイル 50角"}}},
    };
}

DmeshCatalog buildJapanese() {
    DmeshCatalog catalog{"1.0", "Built-in part models; labels in Japanese.", {}};
    for (const CategoryRow& row : categoryRows()) {
        DmeshCatalogCategory category{row.id, row.label, {}};
        for (const auto& [file, label] : row.entries) {
            // The first operand must be a std::string, since two plain character pointers cannot
            // be added. Row "Tile" with file "Interior Tile 50 Square" gives "Tile/Interior Tile
            // 50 Square.dmesh".
            category.entries.push_back({std::string(row.id) + "/" + file + ".dmesh", label});
        }
        catalog.categories.push_back(std::move(category));
    }
    return catalog;
}

// Ids double as the English labels; this one differs because its id, also used as a folder name,
// has a hyphen where the label has a blank.
std::string englishCategoryLabel(const std::string& id) {
    return id == "LABRICO-IRON" ? "LABRICO IRON" : id;
}

// Starts from a full copy so that ids, model names and order match the Japanese catalogue exactly,
// then overwrites the label of each category and entry.
DmeshCatalog buildEnglish(const DmeshCatalog& japanese) {
    DmeshCatalog catalog = japanese;
    for (DmeshCatalogCategory& category : catalog.categories) {
        category.label = englishCategoryLabel(category.id);
        for (DmeshCatalogEntry& entry : category.entries) {
            entry.label = dmeshLabelFromModelName(entry.modelName);
        }
    }
    return catalog;
}

bool isSpace(char c) {
    // The cast is needed because std::isspace is undefined for negative values, which the bytes of
    // non-ASCII text can be where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

const DmeshCatalog& DMESH_CATALOG_JA() {
    // A function-local static is initialised once, even with several threads calling, and the
    // returned reference stays valid until the program ends.
    static const DmeshCatalog catalog = buildJapanese();
    return catalog;
}

const DmeshCatalog& DMESH_CATALOG_EN() {
    // Asking for the Japanese catalogue here makes sure it is built first, whichever of the two
    // functions is called first.
    static const DmeshCatalog catalog = buildEnglish(DMESH_CATALOG_JA());
    return catalog;
}

const DmeshCatalog& dmeshCatalogForLanguage() {
    // The language is read on each call, so a caller that keeps the reference keeps the old
    // catalogue after a language change.
    return textLanguage() == "en" ? DMESH_CATALOG_EN() : DMESH_CATALOG_JA();
}

std::string dmeshLabelFromModelName(std::string_view modelName) {
    const std::size_t slash = modelName.rfind('/');
    std::string_view name = slash == std::string_view::npos ? modelName : modelName.substr(slash + 1);
    static constexpr std::string_view SUFFIX = ".dmesh";
    // Without this test the subtraction below would wrap around for names shorter than the suffix.
    if (name.size() >= SUFFIX.size()) {
        bool same = true;
        for (std::size_t i = 0; i < SUFFIX.size(); ++i) {
            const char c = name[name.size() - SUFFIX.size() + i];
            // Only the character from the name is lowered, so SUFFIX itself must stay in lower
            // case.
            same = same && std::tolower(static_cast<unsigned char>(c)) == SUFFIX[i];
        }
        if (same) {
            name.remove_suffix(SUFFIX.size());
        }
    }
    std::string label;
    bool pendingBlank = false;
    for (char c : name) {
        if (isSpace(c)) {
            // A blank is only noted here and written before the next visible character. Leading
            // blanks are dropped because the label is still empty, and trailing ones because no
            // character follows: "Lightweight Block 10cm  (Half)" becomes "Lightweight Block 10cm
            // (Half)".
            pendingBlank = !label.empty();
            continue;
        }
        if (pendingBlank) {
            label += ' ';
            pendingBlank = false;
        }
        label += c;
    }
    return label;
}

const std::vector<DmeshSubPartLink>& DMESH_SUB_PART_LINKS() {
    // The views point at string literals, so they outlive every caller. The same sub-part name may
    // occur under two folders, as "1x4 Adjuster-Bottom" does; dmeshSubPartModelName keeps them
    // apart by taking the folder from the main model.
    static const std::vector<DmeshSubPartLink> links{
        {"Hinge/Hinge 25mm.dmesh", "Hinge 25mm-Sub"},
        {"Hinge/Hinge 32mm.dmesh", "Hinge 32mm-Sub"},
        {"Hinge/Hinge 38mm.dmesh", "Hinge 38mm-Sub"},
        {"Hinge/Hinge 51mm.dmesh", "Hinge 51mm-Sub"},
        {"Hinge/Hinge 64mm.dmesh", "Hinge 64mm-Sub"},
        {"LABRICO/1x4 Adjuster.dmesh", "1x4 Adjuster-Bottom"},
        {"LABRICO/2x4 Adjuster.dmesh", "2x4 Adjuster-Bottom"},
        {"LABRICO/2x4 Strong prop cap.dmesh", "2x4 Strong prop cap bottom"},
        {"LABRICO-IRON/1x4 Adjuster Iron.dmesh", "1x4 Adjuster-Bottom"},
        {"LABRICO-IRON/2x4 Adjuster Iron.dmesh", "2x4 Adjuster-Bottom"},
        {"LABRICO-IRON/Rod L.dmesh", "Rod L-Left"},
        {"LABRICO-IRON/Rod M.dmesh", "Rod M-Left"},
        {"LABRICO-IRON/Rod S.dmesh", "Rod S-Left"},
    };
    return links;
}

std::string dmeshSubPartModelName(std::string_view modelName, std::string_view subPartName) {
    const std::size_t slash = modelName.rfind('/');
    // The folder keeps its trailing slash. A model name without a slash has no folder, and the
    // result then starts with "SubParts/".
    const std::string folder =
        slash == std::string_view::npos ? std::string() : std::string(modelName.substr(0, slash + 1));
    return folder + "SubParts/" + std::string(subPartName) + ".dmesh";
}

}  // namespace tevro
