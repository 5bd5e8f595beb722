// The MQO reader and the centre, merge and row layout of part models that the
// online catalogue builds its parts and previews from, and its address helpers.
#include "core/catalog/dmeshDataOps.h"
#include "core/catalog/parseMqo.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tevro {
namespace onlinepartmeshes {

// An MQO with a first object of `padding` vertices, then a second object
// holding the given face lines over four vertices.
std::string mqoWithFaces(const std::string& faceLines, int faceCount, int padding = 0) {
    // faceCount is written into the section header as given and not counted from faceLines, so a
    // caller has to keep the two in step.
    std::string text = "Metasequoia Document\nFormat Text Ver 1.0\n\nScene {\n\tpos 0 0 1500\n}\n";
    text += "Material 2 {\n\t\"wood\" col(0.8 0.6 0.4 1.000) dif(0.8) spc(0.2)\n"
            "\t\"steel\" col(0.1 0.1 0.1 1.000) spc(0.9)\n}\n";
    // Without padding there is no first object, and the vertices of the second start at 0.
    if (padding > 0) {
        text += "Object \"pad\" {\n\tvertex " + std::to_string(padding) + " {\n";
        for (int i = 0; i < padding; ++i) {
            text += "\t\t" + std::to_string(i) + " 0 -5\n";
        }
        // The pad's own face comes out as {2, 1, 0} ahead of the faces under test. It needs three
        // vertices, so padding is either 0 or at least 3.
        text += "\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n";
    }
    text += "Object \"body\" {\n\tdepth 0\n\tvertex 4 {\n\t\t0 0 0\n\t\t10 0 0\n\t\t10 10 0\n"
            "\t\t0 10 0\n\t}\n\tface " + std::to_string(faceCount) + " {\n" + faceLines +
            "\t}\n}\nEof\n";
    return text;
}

// Gives an empty mesh after a failure, so the comparisons that follow fail without touching an
// empty optional.
DmeshData read(const std::string& text) {
    MqoParse parsed = parseMqo(text);
    EXPECT_TRUE(parsed.data) << parsed.error;
    return parsed.data.value_or(DmeshData{});
}

// Takes only the corner numbers, so a comparison ignores the materials and texture coordinates of
// the faces.
std::vector<std::vector<double>> indicesOf(const DmeshData& d) {
    std::vector<std::vector<double>> all;
    for (const PolygonFace& f : d.faces) {
        all.push_back(f.indices);
    }
    return all;
}

// One triangle and not a closed box: its corners are chosen so that the bounds run from x0 to x1,
// 0 to 4 and 0 to 6, which is all that centring and layout need. With materials, the second face
// names material 1 while the first names none.
DmeshData box(double x0, double x1, bool withMaterials = false) {
    DmeshData d;
    d.vertices = {{x0, 0, 0}, {x1, 0, 0}, {x1, 4, 6}};
    d.faces = {PolygonFace{{0, 1, 2}, std::nullopt, std::nullopt}};
    if (withMaterials) {
        d.materials = std::vector<PolygonMaterial>(2);
        d.faces.push_back(PolygonFace{{2, 1, 0}, 1, std::nullopt});
    }
    return d;
}

TEST(ParseMqo, FacesCornersAndOffsets) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<double>> faces;
    };
    // The quad traced: corners 0 1 2 3 are turned round to 3 2 1 0, moved by the ten pad vertices
    // to 13 12 11 10, then fanned from 13 into (13, 12, 11) and (13, 11, 10). In the cases with a
    // bad line, a good line follows it, which shows that only the bad one is lost and reading goes
    // on.
    const std::vector<Case> cases{
        {"a quad after ten vertices: last corner first, fanned, moved by the base",
         mqoWithFaces("\t\t4 V(0 1 2 3) M(0) UV(0 0 1 0 1 1 0 1)\n", 1, 10),
         {{2, 1, 0}, {13, 12, 11}, {13, 11, 10}}},
        {"a line of two corners is no face",
         mqoWithFaces("\t\t2 V(0 1)\n\t\t3 V(0 1 2)\n", 2), {{2, 1, 0}}},
        {"a face with a corner that is no number is skipped whole",
         mqoWithFaces("\t\t3 V(0 x 2)\n\t\t3 V(1 2 3)\n", 2), {{3, 2, 1}}},
        {"a face announcing more corners than it lists is skipped",
         mqoWithFaces("\t\t5 V(0 1 2)\n\t\t3 V(0 1 2)\n", 2), {{2, 1, 0}}},
        {"a face line of parentheses alone is skipped (it once read past the tokens)",
         mqoWithFaces("\t\t()\n\t\t3 V(0 1 2)\n", 2), {{2, 1, 0}}},
        {"a face without V is skipped",
         mqoWithFaces("\t\t3 M(0)\n\t\t3 V(0 1 2)\n", 2), {{2, 1, 0}}},
        {"a face naming a vertex the file lacks is dropped (negative ones were kept)",
         mqoWithFaces("\t\t3 V(0 1 -1)\n\t\t3 V(0 1 4)\n\t\t3 V(0 1 2)\n", 3), {{2, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(indicesOf(read(c.text)), c.faces);
    }
}

TEST(ParseMqo, FirstMaterialSnapPointsAndTextForms) {
    const DmeshData d = read(mqoWithFaces("\t\t3 V(0 1 2)\n", 1));
    // Colour and specular come from the first material, wood. The values of steel must not replace
    // them.
    EXPECT_EQ(d.color, (ColorRgb{0.8, 0.6, 0.4}));
    EXPECT_EQ(d.specular, 0.2);
    EXPECT_EQ(d.vertices.size(), 4u);
    EXPECT_FALSE(d.snapVertices);

    std::string crlf;
    for (char c : mqoWithFaces("\t\t3 V(0 1 2)\n", 1)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // A byte order mark and CRLF line ends must change nothing, so the whole mesh is compared with
    // the plain reading.
    EXPECT_EQ(read("\xEF\xBB\xBF" + crlf), d);

    // The object named Snap stands first, so if its points were counted as vertices the body's
    // faces would move. Its bad row is dropped and the two good ones stay.
    const std::string snap =
        "Object \"Snap\" {\n\tvertex 3 {\n\t\t1 2 3\n\t\tbad 0 0\n\t\t4 5 6\n\t}\n}\n";
    const DmeshData withSnaps = read(snap + mqoWithFaces("\t\t3 V(0 1 2)\n", 1));
    EXPECT_EQ(withSnaps.snapVertices, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(withSnaps.vertices.size(), 4u) << "snap points are no vertices";
}

TEST(ParseMqo, ADroppedVertexLineShiftsTheLaterOnes) {
    // The header announces four vertices but one row is no number. The three good rows are
    // numbered 0 to 2 in the order kept, so corner 1 means (1, 0, 0), which was the third row of
    // the file.
    const std::string text =
        "Object \"o\" {\n vertex 4 {\n  0 0 0\n  nan? 1 1\n  1 0 0\n  0 1 0\n }\n"
        " face 1 {\n  3 V(0 1 2)\n }\n}\n";
    const DmeshData d = read(text);
    EXPECT_EQ(d.vertices, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(indicesOf(d), (std::vector<std::vector<double>>{{2, 1, 0}}));
}

TEST(ParseMqo, TextsWithoutVerticesOrFacesGiveTheOneError) {
    // The last three are less plain: a two-corner line is no face, a huge vertex count must end
    // with the text and not in a huge allocation, and corner 3 lies past three vertices. In each
    // case no usable face is left.
    const std::vector<std::string> texts{
        "",
        "Metasequoia Document\n",
        "Object \"o\" {\n vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n}\n",
        "Object \"o\" {\n face 1 {\n  3 V(0 1 2)\n }\n}\n",
        "Object \"o\" {\n vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n face 1 {\n  2 V(0 1)\n }\n}\n",
        "Object \"o\" {\n vertex 99999999999 {\n  0 0 0\n",
        "Object \"o\" {\n vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n face 1 {\n  3 V(0 1 3)\n }\n}\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const MqoParse parsed = parseMqo(text);
        EXPECT_FALSE(parsed.data);
        EXPECT_EQ(parsed.error, MQO_EMPTY_ERROR);
    }
}

TEST(DmeshDataOps, CentringMovesEveryPointListAndLeavesACentredMeshAlone) {
    // The bounds have their centre at (7, 2, 3), and that is taken from each point: (2, 0, 0)
    // becomes (-5, -2, -3). Snap and box points have to move by the same amount or they would no
    // longer fit the shape.
    DmeshData d = box(2, 12);
    d.snapVertices = std::vector<Vec3>{{2, 0, 0}};
    d.aabbVertices = std::vector<Vec3>{{12, 4, 6}};
    d.remarks = "kept";
    const DmeshData c = centerDmeshData(d);
    EXPECT_EQ(c.vertices, (std::vector<Vec3>{{-5, -2, -3}, {5, -2, -3}, {5, 2, 3}}));
    EXPECT_EQ(c.snapVertices, (std::vector<Vec3>{{-5, -2, -3}}));
    EXPECT_EQ(c.aabbVertices, (std::vector<Vec3>{{5, 2, 3}}));
    EXPECT_EQ(c.remarks, "kept");
    // Centring twice equals centring once, so callers may repeat it. A mesh without vertices comes
    // back unchanged.
    EXPECT_EQ(centerDmeshData(c), c);
    EXPECT_EQ(centerDmeshData(DmeshData{}), DmeshData{});
}

TEST(DmeshDataOps, MergingKeepsMaterialIndicesOnlyForMeshesWithMaterials) {
    DmeshData first = box(0, 1, true);
    first.color = ColorRgb{0.1, 0.2, 0.3};
    first.noOutline = true;
    DmeshData second = box(5, 6);
    second.specular = 0.4;
    second.remarks = "second";
    const DmeshData m = mergeDmeshData({first, second});
    ASSERT_EQ(m.faces.size(), 3u);
    // This face named no material, but its mesh has some, so merging writes down number 0 for it.
    EXPECT_EQ(m.faces[0].materialIndex, 0);
    EXPECT_EQ(m.faces[1].materialIndex, 1);
    // The second mesh brought no materials, so its face must not point into the list of the first.
    EXPECT_FALSE(m.faces[2].materialIndex);
    // Corners 0 1 2 move by the three vertices that stand before them.
    EXPECT_EQ(m.faces[2].indices, (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(m.materials->size(), 2u);
    EXPECT_EQ(m.color, first.color);
    // The first mesh has no specular and no remarks, so the second supplies them, while the colour
    // stays that of the first.
    EXPECT_EQ(m.specular, 0.4);
    EXPECT_EQ(m.remarks, "second");
    EXPECT_FALSE(m.noOutline) << "a merged part loses the no-outline flag";
    EXPECT_THROW(mergeDmeshData({}), std::invalid_argument);
}

TEST(DmeshDataOps, ThreeWidthsLayOutInARowWithGapsCentredOnTheOrigin) {
    // The widths are 10, 20 and 30. The empty mesh takes neither room nor a gap, so the row is 60
    // plus two gaps of 2, which makes 64, and runs from -32 to 32.
    const DmeshData row = layoutDmeshDataRow({box(100, 110), DmeshData{}, box(-7, 13), box(0, 30)});
    double low = 1e9;
    double high = -1e9;
    for (const Vec3& v : row.vertices) {
        low = std::min(low, v.x);
        high = std::max(high, v.x);
    }
    EXPECT_DOUBLE_EQ(high - low, 64);
    EXPECT_DOUBLE_EQ(low, -32);
    // Vertex 3 is the first of the second mesh that has any, at -32 + 10 + 2 = -20.
    EXPECT_DOUBLE_EQ(row.vertices[3].x, -32 + 12) << "the second starts one gap after the first";
    EXPECT_EQ(row.vertices.size(), 9u);
    // A single mesh has no gaps, so its row is the same as the centred mesh.
    EXPECT_EQ(layoutDmeshDataRow({box(2, 12)}), centerDmeshData(box(2, 12)));
    // Caught by hand because EXPECT_THROW checks only the type, not the message. FAIL reports a
    // call that throws nothing.
    try {
        layoutDmeshDataRow({});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "layoutDmeshDataRow: empty list");
    }
}

TEST(PartUrls, FormatAndFileName) {
    struct Case {
        const char* url;
        std::optional<std::string> format;
        std::string fileName;
    };
    // Query and fragment are cut off before the extension is read, so ?x=a.stl does not turn a
    // dmesh into an STL. The format ignores case and takes glb as gltf, while the file name keeps
    // its spelling. An address that ends in a slash has no file name and is returned whole.
    const std::vector<Case> cases{
        {"https://assets.example/parts/hinge.GLB?v=3", "gltf", "hinge.GLB"},
        {"https://assets.example/parts/a.gltf#top", "gltf", "a.gltf"},
        {"https://assets.example/parts/box.Mqo", "mqo", "box.Mqo"},
        {"https://assets.example/parts/leg.dmesh?x=a.stl", "dmesh", "leg.dmesh"},
        {"https://assets.example/parts/leg.stl", "stl", "leg.stl"},
        {"https://assets.example/parts/leg.obj", "obj", "leg.obj"},
        {"https://assets.example/parts/leg.fbx", std::nullopt, "leg.fbx"},
        {"https://assets.example/parts/", std::nullopt, "https://assets.example/parts/"},
        {"noextension", std::nullopt, "noextension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(partFormatFromUrl(c.url), c.format);
        EXPECT_EQ(fileNameFromUrl(c.url), c.fileName);
    }
}

}  // namespace onlinepartmeshes
}  // namespace tevro
