// The .dmesh reader: line forms, sections read and skipped, lenient tokens.
#include "core/catalog/parseDmesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tevro {
namespace {

// The smallest text that reads: the parser fails unless it finds both vertices and a face.
constexpr const char* TRIANGLE = "Vertex {\n0 0 0\n1 0 0\n0 1 0\n}\nFace {\n0 1 2\n}\n";

DmeshData read(const std::string& text) {
    DmeshParse parsed = parseDmesh(text);
    EXPECT_TRUE(parsed.data) << parsed.error;
    return parsed.data.value_or(DmeshData{});
}

// Puts the sections under test after a valid triangle, so that a failed read cannot hide what they
// do.
std::string withTriangle(const std::string& sections) {
    return std::string(TRIANGLE) + sections;
}

TEST(ParseDmesh, ByteOrderMarkBlankFirstLineAndCrlfReadLikeThePlainText) {
    const std::string plain =
        "Version {\n1.0\n}\nInfo {\n2500.0 120.0\n}\nColor {\n0.698 0.133 0.133 1.000\n}\n"
        "Specular {\n0.000\n}\n" + std::string(TRIANGLE);
    // The blank line comes straight after the byte order mark, so the mark alone must not make the
    // first line count as text.
    std::string dressed = "\xEF\xBB\xBF\r\n";
    for (char c : plain) {
        dressed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    dressed += "\r\n\r\n";
    const DmeshData a = read(plain);
    // Compares the whole mesh, so each value checked on the plain text below holds for the dressed
    // one too.
    EXPECT_EQ(read(dressed), a);
    EXPECT_EQ(a.weight, 2500.0);
    EXPECT_EQ(a.price, 120.0);
    // A stated 0 is kept as a value and is not the same as a missing section.
    EXPECT_EQ(a.specular, 0.0);
    ASSERT_TRUE(a.color);
    EXPECT_DOUBLE_EQ(a.color->r, 0.698);
}

TEST(ParseDmesh, SectionsAndRows) {
    struct Case {
        const char* what;
        std::string text;
        // Runs after the read has succeeded. An ASSERT inside it leaves only this function, so the
        // loop goes on to the next case.
        std::function<void(const DmeshData&)> check;
    };
    // A skipped section ends at its first closing brace. In the second case the Vertex opener is
    // just a row of NumPerSet, so 9 9 9 never becomes a vertex and the count stays at three.
    const std::vector<Case> cases{
        {"an opener without the blank opens a skipped section",
         withTriangle("Info{\n1 2\n}\n"),
         [](const DmeshData& d) { EXPECT_FALSE(d.weight); }},
        {"unknown sections are skipped whole, their rows included",
         "NumPerSet {\nVertex {\n9 9 9\n}\n" + std::string(TRIANGLE),
         [](const DmeshData& d) { EXPECT_EQ(d.vertices.size(), 3u); }},
        {"a colour section takes the first row of five tokens",
         withTriangle("Color {\nOffWhite 0.9 0.8 0.7 1\nBlack 0 0 0 1\n}\n"),
         [](const DmeshData& d) {
             ASSERT_TRUE(d.color);
             // In a row of five the first token is a name, so the colour is read from the second
             // to the fourth. The later Black row does not replace it.
             EXPECT_EQ(*d.color, (ColorRgb{0.9, 0.8, 0.7}));
         }},
        {"a colour row of three tokens gives no colour",
         withTriangle("Color {\n0.1 0.2 0.3\n}\n"),
         [](const DmeshData& d) { EXPECT_FALSE(d.color); }},
        {"face rows: two indices dropped, four kept, 3ab is 3, letters drop the row",
         "Vertex {\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n}\nFace {\n0 1\n0 1 3 2\n3ab 1 2\n0 x 2\n}\n",
         [](const DmeshData& d) {
             // Of the four rows, 0 1 is too short and 0 x 2 has a corner without digits. The row
             // of four stays one face and is not split into triangles.
             ASSERT_EQ(d.faces.size(), 2u);
             EXPECT_EQ(d.faces[0].indices, (std::vector<double>{0, 1, 3, 2}));
             EXPECT_EQ(d.faces[1].indices, (std::vector<double>{3, 1, 2}));
         }},
        {"vertex and face sections add up; invalid vector rows are dropped",
         withTriangle("Vertex {\n1 1 1\n2 2\nnan 1 1\n}\nFace {\n3 0 1\n}\n"),
         [](const DmeshData& d) {
             // Three vertices from the first section and one valid row from the second. The added
             // face names vertex 3, so numbering runs on across sections.
             EXPECT_EQ(d.vertices.size(), 4u);
             EXPECT_EQ(d.faces.size(), 2u);
         }},
        {"a later section of another kind replaces the earlier one",
         withTriangle("Size {\n1 2 3\n}\nSize {\nbad\n}\nInfo {\n5 6\n}\nInfo {\n7\n}\n"),
         [](const DmeshData& d) {
             // The second Size has no valid row and still clears the first. In the same way the
             // second Info gives only a weight, and the earlier price of 6 is not kept.
             EXPECT_FALSE(d.size);
             EXPECT_EQ(d.weight, 7.0);
             EXPECT_FALSE(d.price);
         }},
        {"a snap section without valid rows gives an empty list",
         withTriangle("Snap {\nx y z\n}\nAABB {\n0 0 0\n1 1 1\n}\n"),
         [](const DmeshData& d) {
             // A section that is there but empty differs from one that is missing, so the optional
             // is set and its list is empty.
             ASSERT_TRUE(d.snapVertices);
             EXPECT_TRUE(d.snapVertices->empty());
             EXPECT_EQ(d.aabbVertices->size(), 2u);
         }},
        {"maker, remarks, sub-parts and offset",
         withTriangle("Maker {\nCo LABRICO https://x\n}\nRemarks {\nline one\nline two\n}\n"
                      "SubParts {\nHinge 25mm-Sub\n}\nOffset {\n0 0.1 0\n}\n"),
         [](const DmeshData& d) {
             EXPECT_EQ(d.makerName, "Co");
             EXPECT_EQ(d.brandName, "LABRICO");
             EXPECT_EQ(d.makerUrl, "https://x");
             // Rows are joined by a line break, with none after the last.
             EXPECT_EQ(d.remarks, "line one\nline two");
             // The row is taken whole, so a name may contain blanks.
             EXPECT_EQ(d.subPartsNames, (std::vector<std::string>{"Hinge 25mm-Sub"}));
             EXPECT_EQ(d.offset, (Vec3{0, 0.1, 0}));
         }},
        {"a section open at the end of the text ends there",
         "Vertex {\n0 0 0\n1 0 0\n0 1 0\n}\nFace {\n0 1 2",
         [](const DmeshData& d) { EXPECT_EQ(d.faces.size(), 1u); }},
        {"a face naming a vertex the file lacks is dropped (it read outside the list)",
         "Vertex {\n0 0 0\n1 0 0\n0 1 0\n}\nFace {\n0 1 3\n-1 0 1\n2 1 0\n}\n",
         [](const DmeshData& d) {
             // Corner 3 is past the three vertices and -1 lies before them, so only the last row
             // is left.
             ASSERT_EQ(d.faces.size(), 1u);
             EXPECT_EQ(d.faces[0].indices, (std::vector<double>{2, 1, 0}));
         }},
        {"a letters-only number token reads as not-a-number",
         withTriangle("Info {\nheavy 12yen\n}\n"),
         [](const DmeshData& d) {
             // Unlike a face row, an Info row with letters is kept and the weight is set to NaN.
             // NaN is not equal to itself, so isnan has to be used. Leading digits still count, so
             // 12yen gives 12.
             EXPECT_TRUE(std::isnan(*d.weight));
             EXPECT_EQ(d.price, 12.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(read(c.text));
    }
}

TEST(ParseDmesh, FacesWithoutVerticesFailWithTheFormatsError) {
    // In the last text both sections have rows, but corner 2 is past two vertices. The face is
    // dropped, and the emptied list gives the same error as a missing section.
    for (const char* text : {"Face {\n0 1 2\n}\n", "Vertex {\n0 0 0\n}\n", "",
                             "Vertex {\n0 0 0\n1 0 0\n}\nFace {\n0 1 2\n}\n"}) {
        const DmeshParse parsed = parseDmesh(text);
        EXPECT_FALSE(parsed.data);
        EXPECT_EQ(parsed.error, "parseDmesh: vertices または faces セクションが空です");
    }
}

}  // namespace
}  // namespace tevro
