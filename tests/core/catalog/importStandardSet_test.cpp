// Importing standard-set files: byte decoding, format detection, the JSON
// reader with its messages, the region guess and the legacy XML reader.
#include <gtest/gtest.h>

#include <random>

#include <zlib.h>

#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/decodeStandardSetFileBytes.h"
#include "core/catalog/importStandardSet.h"
#include "core/catalog/legacyStandardXml.h"
#include "core/catalog/standardSetFiles.h"

namespace tevro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds small hand-made files to the standard-set importer and compares results and Japanese
// messages word for word. The tests follow the importer's path: bytes become text, the name or
// first character picks JSON or XML, and the matching reader returns either a set with counts of
// what it skipped or an error. The helpers build input in layers: utf16le and rawDeflate make the
// old packed form, setFile wraps JSON members, and legacyFile wraps the XML pieces of
// legacyStandard.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Widens each character to a unit of two bytes, low byte first, so "A" becomes 41 00. This holds
// for ASCII only, as the high byte is a fixed zero. The mark is the byte order mark FF FE.
Bytes utf16le(std::string_view ascii, bool mark) {
    Bytes out;
    if (mark) {
        out = {0xFF, 0xFE};
    }
    for (char c : ascii) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

// Compresses in a single call. The output is first sized to deflateBound, which is room enough for
// Z_FINISH to complete at once, and is then cut to the bytes really written.
Bytes rawDeflate(const Bytes& input) {
    z_stream z{};
    // Negative window bits make zlib write a bare deflate stream, without its header and checksum.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, input.size()));
    // zlib declares the input pointer non-const, though deflate only reads through it.
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(DecodeStandardSetFileBytes, TextAsWrittenOrInflatedUtf16) {
    // The UTF-8 byte order mark is dropped, but the blanks after it stay in the text.
    const auto json = decodeStandardSetFileBytes(bytesOf("\xEF\xBB\xBF\r\n \t{\"a\":\"\xE6\x9D\x89\"}"));
    EXPECT_EQ(json.text, "\r\n \t{\"a\":\"杉\"}");
    const std::string xml = "<_2xStandardFile><FileSetName>A</FileSetName></_2xStandardFile>";
    EXPECT_EQ(decodeStandardSetFileBytes(rawDeflate(utf16le(xml, true))).text, xml);
    // Without the mark the text must still be recognised as UTF-16 and come out the same.
    EXPECT_EQ(decodeStandardSetFileBytes(rawDeflate(utf16le(xml, false))).text, xml);
    // Malformed UTF-8 becomes the replacement character.
    EXPECT_EQ(decodeStandardSetFileBytes(bytesOf("{\"a\":\"\xFF\"}")).text, "{\"a\":\"\xEF\xBF\xBD\"}");
}

TEST(DecodeStandardSetFileBytes, WhatIsNeitherFailsWithTheDecodingMessage) {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    noise[0] = 0x13;
    // Zeros deflate to almost nothing; past the cap they are refused.
    const Bytes bomb = rawDeflate(Bytes(MAX_INFLATED_STANDARD_SET_BYTES + 1024, 0));
    // The first input is proper UTF-16 that was not deflated, the last has no bytes at all. All
    // four must end in the same message, whatever step refused them.
    for (const Bytes& bytes : {utf16le("<a/>", true), noise, bomb, Bytes{}}) {
        const auto decoded = decodeStandardSetFileBytes(bytes);
        EXPECT_FALSE(decoded.text);
        EXPECT_EQ(decoded.error,
                  "ファイルの展開に失敗しました (対応形式: .tevro_std.json / 旧版 .tevro_std / .stdtevro)");
    }
}

TEST(Utf16leToUtf8, SurrogatePairsAndBrokenUnits) {
    // The units are D83D and DE00. Their low ten bits are 3D and 200 in hex, so the code point is
    // 10000 + (3D << 10) + 200 = 1F600.
    const Bytes pair = {0x3D, 0xD8, 0x00, 0xDE};  // U+1F600
    EXPECT_EQ(utf16leToUtf8(pair.data(), pair.size()), "\xF0\x9F\x98\x80");
    // The unit after the high surrogate is no low one, so the surrogate alone is replaced and "A"
    // is still read; the half unit at the end gives a second replacement character.
    const Bytes lone = {0x00, 0xD8, 0x41, 0x00, 0x42};  // high surrogate, "A", odd byte
    // The literal is split around "A" because a hex escape would take that letter as another
    // digit.
    EXPECT_EQ(utf16leToUtf8(lone.data(), lone.size()), "\xEF\xBF\xBD" "A" "\xEF\xBF\xBD");
}

TEST(DetectStandardSetFormat, ByNameThenByFirstCharacter) {
    using F = StandardSetFormat;
    struct Case {
        const char* name;
        const char* text;
        std::optional<F> format;
    };
    // A known extension wins, in capitals too, even when the text contradicts it or is empty. With
    // other names the first character that is not blank decides, and where that is neither "{" nor
    // "<" there is no format.
    const Case cases[] = {
        {"a.TEVRO_STD.JSON", "<x/>", F::Json}, {"a.json", "<x/>", F::Json},
        {"a.tevro_std", "{}", F::Xml},         {"a.stdtevro", "", F::Xml},
        {"a.txt", "  \n{", F::Json},           {"a", "\t<x/>", F::Xml},
        {"a.txt", "hello", std::nullopt},      {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectStandardSetFormat(c.name, c.text), c.format) << c.name << " " << c.text;
    }
}

// Joins raw text, so the members must come as valid JSON, separated by commas and without the
// outer braces.
std::string setFile(const std::string& setMembers) {
    return R"({"schema":"tevro4-standard-set","version":"4.0","set":{)" + setMembers + "}}";
}

// A complete entry with its size in metres. Tests use it as it stands or parse it and change
// single fields.
const char* LUMBER = R"({"id":"l1","name":"SPF","category":"lumber","targetType":"lumber","size":{"x":0.089,"y":0.038,"z":1.82}})";

TEST(ImportStandardSetJson, EveryFailureWithItsMessage) {
    struct Case {
        std::string text;
        std::optional<std::string> region;
        const char* message;
    };
    // Each row is meant to fail at one point. An array passes the structure check and fails on the
    // schema, while a bare string fails earlier. The "fr-FR" row holds a good entry and gives no
    // fallback region, so the region alone is at fault; the last row has a good region and no
    // usable entry.
    const Case cases[] = {
        {"{ nope", std::nullopt, "JSON の解析に失敗しました"},
        {"\"text\"", std::nullopt, "JSON 構造が不正です"},
        {"[]", std::nullopt, "schema が一致しません (期待値: tevro4-standard-set)"},
        {R"({"schema":"x","set":{}})", std::nullopt, "schema が一致しません (期待値: tevro4-standard-set)"},
        {R"({"schema":"tevro4-standard-set","set":[]})", std::nullopt, "set フィールドが欠落しています"},
        {setFile(R"("region":"ja-JP","standards":{})"), std::nullopt, "standards が配列ではありません"},
        {setFile(std::string(R"("region":"fr-FR","standards":[)") + LUMBER + "]"), std::nullopt,
         "region フィールドが欠落しているか不正です (\"ja-JP\" / \"en-US\" のみ対応)"},
        {setFile(R"("region":"ja-JP","standards":[{"id":"x"}])"), std::nullopt,
         "有効な規格が 1 件もありません (standards の内容を確認してください)"},
    };
    for (const Case& c : cases) {
        const auto imported = importStandardSetJson(c.text, c.region);
        EXPECT_FALSE(imported) << c.text;
        EXPECT_EQ(imported.error, c.message) << c.text;
    }
    // The name has already chosen JSON, so XML text gives the JSON message and the XML reader is
    // not tried.
    EXPECT_EQ(parseStandardSetFile("a.json", "<x/>").error, "JSON の解析に失敗しました");
    EXPECT_EQ(parseStandardSetFile("a.txt", "hello").error,
              "インポート形式を判別できません (対応: .tevro_std.json / .tevro_std / .stdtevro / .json)");
}

TEST(ImportStandardSetJson, InvalidAndRepeatedEntriesAreCountedTogether) {
    std::string entries;
    for (int i = 0; i < 10; ++i) {
        Json entry = Json::parse(LUMBER);
        // Ids run from s0 to s8 and the tenth entry is s0 again. With the zero length at 3 and the
        // empty name at 5, three of ten are dropped and seven remain.
        entry["id"] = "s" + std::to_string(i == 9 ? 0 : i);  // the last repeats the first
        if (i == 3) entry["size"]["z"] = 0;
        if (i == 5) entry["name"] = "";
        entries += (i ? "," : "") + entry.dump();
    }
    // The file names no region, so the one passed in is used.
    const auto imported = importStandardSetJson(
        setFile(R"("id":"theirs","name":"","version":3,"currency":"JPY","standards":[)" + entries + "]"),
        "en-US");
    ASSERT_TRUE(imported) << imported.error;
    const StandardSet& set = imported.value->set;
    EXPECT_EQ(set.standards.size(), 7u);
    EXPECT_EQ(imported.value->skippedInvalid, 3);
    EXPECT_EQ(set.id, "theirs");
    // An empty name counts as missing and gets the default, while the id of the file is kept.
    EXPECT_EQ(set.name, "インポートした規格セット");
    EXPECT_EQ(set.version, "4.0") << "a numeric version is replaced";
    EXPECT_EQ(set.region, "en-US");
    EXPECT_TRUE(set.editable);
    // The file says "JPY", but the currency is not taken over.
    EXPECT_FALSE(set.currency);
}

TEST(ImportStandardSetJson, TheFilesRegionWinsOverTheGivenOne) {
    const auto imported = importStandardSetJson(
        setFile(std::string(R"("version":"","region":"ja-JP","standards":[)") + LUMBER + "]"), "en-US");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported.value->set.region, "ja-JP");
    // An empty version is still a string and is kept, unlike the number in the test above.
    EXPECT_EQ(imported.value->set.version, "");
    // A file without an id gets a new one that starts with "user.".
    EXPECT_EQ(imported.value->set.id.rfind("user.", 0), 0u);
}

TEST(ImportStandardSetJson, AnExportedBuiltInSetReadsBackWhole) {
    const auto result = parseStandardSetFile("x.tevro_std.json", serializeStandardSet(PRESET_BASIC_US_SET));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value->format, StandardSetFormat::Json);
    // Compares the entries as wholes, so a field lost on writing or reading shows up here.
    EXPECT_EQ(result.value->set.standards, PRESET_BASIC_US_SET.standards);
    EXPECT_EQ(result.value->skippedInvalid, 0);
}

// Builds a set without a region, which leaves something to guess. Lengths come in millimetres and
// are stored in metres; ids follow the position, so no entry is a repeat of another.
std::string lengthsSet(std::initializer_list<double> lengthsMm, const char* name = "Pine") {
    std::string entries;
    int i = 0;
    for (double mm : lengthsMm) {
        Json entry = Json::parse(LUMBER);
        entry["id"] = "s" + std::to_string(i);
        entry["name"] = name;
        entry["size"]["z"] = mm / 1000;
        // The counter moves on only here, after the id was made from it; the first entry sees zero
        // and gets no comma.
        entries += (i++ ? "," : "") + entry.dump();
    }
    return setFile(R"("standards":[)" + entries + "]");
}

TEST(GuessImportRegion, ByJapaneseTextThenByTheMillimetreGrid) {
    using R = RegionGuessReason;
    struct Case {
        std::string text;
        std::optional<RegionGuess> guess;
    };
    // Two lengths of three in whole millimetres give "ja-JP", but one of two does not. Japanese
    // text decides before sizes do, so 2438.4 alone gives "ja-JP" with such a name. With no
    // entries the language passed in is the answer, and a file that has a region or cannot be read
    // as a set gives no guess.
    const Case cases[] = {
        {lengthsSet({1820, 910, 2438.4}), RegionGuess{"ja-JP", R::MetricSize}},
        {lengthsSet({1820, 2438.4}), RegionGuess{"en-US", R::MetricSize}},
        {lengthsSet({2438.4, 3048}), RegionGuess{"en-US", R::MetricSize}},
        {lengthsSet({2438.4}, "ツーバイ"), RegionGuess{"ja-JP", R::JapaneseText}},
        {setFile(R"("standards":[])"), RegionGuess{"en-US", R::FallbackUiLang}},
        {setFile(R"("region":"ja-JP","standards":[])"), std::nullopt},
        {setFile(R"("standards":{})"), std::nullopt},
        {"<xml/>", std::nullopt},
        {R"({"schema":"tevro4-standard-set"})", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guessImportRegion(c.text, "en-US"), c.guess) << c.text;
    }
}

std::string legacyFile(const std::string& body) {
    return "<?xml version=\"1.0\"?><_2xStandardFile>" + body + "</_2xStandardFile>";
}

// The arguments go in as markup and are not escaped. An empty size still writes an empty Size
// element.
std::string legacyStandard(const std::string& text, const std::string& size, const std::string& extra = "") {
    return "<_2xStandard><Text>" + text + "</Text><Size>" + size + "</Size>" + extra + "</_2xStandard>";
}

TEST(ParseLegacyStandardXml, SectionsSizesAndOptionalFields) {
    const std::string xml = legacyFile(
        "<FileSetName>Old shop</FileSetName>"
        "<Lumber>" +
        legacyStandard("2x4", "<X>0.089</X><Y>0.038</Y><Z>1.82m</Z>",
                       "<SpecificGravity>0.5</SpecificGravity><UnitPrice>600</UnitPrice>"
                       "<TextureNo>3.9</TextureNo><BrandName>Acme</BrandName>"
                       "<Diffuse>0.5, 0.4, 0.3, 0.8</Diffuse>") +
        legacyStandard("", "<X>0.03</X><Y>0.03</Y><Z>1</Z>", "<Diffuse>0.5,0.4,0.3,1</Diffuse>") +
        legacyStandard("two parts", "<X>0.03</X><Y>0.03</Y><Z>1</Z>", "<Diffuse>0.5,0.4</Diffuse>") +
        legacyStandard("no size", "") + legacyStandard("zero length", "<X>0.03</X><Y>0.03</Y><Z>0</Z>") +
        "</Lumber><Cylinder>" + legacyStandard("dowel", "<X>0.03</X><Y>0.5</Y><Z>0.91</Z>") +
        "</Cylinder><DiyMaterial><DiyMaterialInfo/><DiyMaterialInfo/><DiyMaterialInfo/></DiyMaterial>");
    // Asks for "en-US" on purpose, to show that this reader does not use it.
    const auto result = parseStandardSetFile("old.tevro_std", xml, "en-US");
    ASSERT_TRUE(result) << result.error;
    const StandardSetImportResult& r = *result.value;
    EXPECT_EQ(r.format, StandardSetFormat::Xml);
    // Counts the DIY elements one by one; none of them becomes a standard.
    EXPECT_EQ(r.skippedDiyMaterial, 3);
    EXPECT_EQ(r.skippedInvalid, 1) << "the zero length is refused and counted";
    EXPECT_EQ(r.set.name, "Old shop");
    EXPECT_EQ(r.set.region, "ja-JP") << "the interface region, not the one asked";
    // Six entries go in. The one with an empty size is left out without being counted, the zero
    // length is counted as invalid, and four remain in file order with the dowel last.
    ASSERT_EQ(r.set.standards.size(), 4u);

    const Standard& spf = r.set.standards[0];
    // The length was written as "1.82m"; the unit after the number is ignored.
    EXPECT_EQ(spf.size, (Vec3{0.089, 0.038, 1.82}));
    EXPECT_EQ(spf.specificGravity, 0.5);
    EXPECT_EQ(spf.unitPrice, 600);
    // The file has 3.9, and the fraction is cut off, not rounded.
    EXPECT_EQ(spf.textureId, 3);
    EXPECT_EQ(spf.brandName, "Acme");
    EXPECT_EQ(spf.diffuseColor, (ColorRgb{0.5, 0.4, 0.3}));
    // The fourth number of Diffuse is the opacity; the first three are the colour.
    EXPECT_EQ(spf.opacity, 0.8);
    EXPECT_EQ(spf.id.rfind("user.lumber.lumber.", 0), 0u);

    EXPECT_EQ(r.set.standards[1].name, "(名前なし)");
    EXPECT_EQ(r.set.standards[1].diffuseColor, (ColorRgb{0.5, 0.4, 0.3}));
    // A fourth number of 1 means fully opaque and leaves the opacity unset.
    EXPECT_FALSE(r.set.standards[1].opacity);
    // Two numbers do not make a colour, so none is set, but the entry itself is kept.
    EXPECT_FALSE(r.set.standards[2].diffuseColor);

    const Standard& dowel = r.set.standards[3];
    EXPECT_EQ(dowel.targetType, "cylinder");
    // The file gives Y as 0.5. A cylinder takes its X for both, so 0.03 replaces it.
    EXPECT_EQ(dowel.size, (Vec3{0.03, 0.03, 0.91}));
}

TEST(ParseLegacyStandardXml, Failures) {
    EXPECT_EQ(parseLegacyStandardXml("<a><b></a>").error, "XML の解析に失敗しました");
    EXPECT_EQ(parseLegacyStandardXml("<other/>").error, "_2xStandardFile 要素が見つかりません");
    // The element is found below another root too, and a set without entries is a success here,
    // whereas the JSON reader refuses one.
    const auto empty = parseLegacyStandardXml("<root><_2xStandardFile/></root>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.value->set.name, "インポートした規格セット");
    EXPECT_TRUE(empty.value->set.standards.empty());
}

TEST(ParseLegacyStandardXml, NoEntityIsExpanded) {
    const std::string xml =
        "<!DOCTYPE x [<!ENTITY big \"AAAA\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
        "<_2xStandardFile><FileSetName>&ext;&big;</FileSetName></_2xStandardFile>";
    const auto result = parseLegacyStandardXml(xml);
    // Either outcome passes: the file is refused, or it is read and the name holds the text of
    // neither entity.
    if (result) {
        EXPECT_EQ(result.value->set.name.find("root:"), std::string::npos);
        EXPECT_EQ(result.value->set.name.find("AAAA"), std::string::npos);
    }
}

TEST(LegacyLeadingNumber, ReadsTheLeadingDecimal) {
    EXPECT_EQ(legacyLeadingNumber(" 0.5m "), 0.5);
    // The exponent belongs to the number, so reading stops only at the "x" and gives -20.
    EXPECT_EQ(legacyLeadingNumber("-2e1x"), -20);
    EXPECT_EQ(legacyLeadingNumber(".25"), 0.25);
    // Reading must start at the first character that is not blank; a number further on is not
    // searched for.
    EXPECT_FALSE(legacyLeadingNumber("m0.5"));
    EXPECT_FALSE(legacyLeadingNumber(""));
}

}  // namespace
}  // namespace tevro
