// Legacy object elements to records: one table of cases per rule (cut values,
// round values, names, material codes, tubes, pitches, standard matching,
// screws, pictures, processed solids, counted kinds), and the value forms.
#include "core/project/legacyObjectConversion.h"
#include "core/base/base64.h"
#include "core/project/legacyPictureData.h"
#include "core/project/legacyValueForms.h"
#include "core/geometry/meshFactory.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <numbers>

namespace tevro::legacy {
namespace {

// A cut at 30 degrees turns a run into a second distance by this factor, about 0.577: a 0.089 run
// gives about 0.0514, and a 1.82 run about 1.051.
const double TAN30 = std::tan(std::numbers::pi / 6);

// The one face that goes with the three-vertex meshes below; its indices need at least three
// vertices in the mesh that uses it.
PolygonFace triangle() {
    PolygonFace face;
    face.indices = {0, 1, 2};
    return face;
}

// Holds the lookup tables a conversion reads: mesh 8, picture 3, layer 5 mapped to 2, paint 4 and
// one lumber standard. Elements refer to these by number, so a case that uses another number, such
// as layer 77 or mesh 9, tests the failed lookup.
struct Fixture {
    std::map<long long, StoredMesh> meshes{
        {8, {{{0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}}, {triangle()}}}};
    std::map<long long, std::string> pictures{{3, "not base64 at all"}};
    std::map<long long, int> layers{{5, 2}};
    std::map<long long, std::string> paints{{4, "legacy-paint-4"}};
    ActiveStandardSet standards{"ja-set", {twoByFour()}};
    static Standard twoByFour() {
        Standard s;
        s.targetType = "lumber";
        s.id = "2x4-6f";
        s.name = "2x4 6F";
        s.size = {0.038, 0.089, 1.82};
        s.unitPrice = 598;
        s.specificGravity = 0.45;
        s.brandName = "SPF";
        s.opacity = 0.8;
        return s;
    }
    std::vector<std::string> missing;
    // The context holds pointers into this fixture and a callback that captures it, so the fixture
    // must stay alive and in place while the context is in use. Names reported through the
    // callback collect in missing.
    ConversionContext context() {
        ConversionContext c;
        // Only one name resolves, spelled with a forward slash, so a catalogue path written with a
        // backslash is found only if the conversion turns it round before asking. Any other name
        // gives nothing.
        c.resolveModel = [](const std::string& name) -> std::optional<ResolvedModel> {
            if (name != "catalog/hinge.dmesh") {
                return std::nullopt;
            }
            return ResolvedModel{
                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {triangle()}, 35, 0, {{1, 1, 1}}};
        };
        c.onMissingModel = [this](const std::string& name) { missing.push_back(name); };
        c.booleanMeshes = &meshes;
        c.pictures = &pictures;
        c.layerIds = &layers;
        c.paintIds = &paints;
        c.standards = &standards;
        return c;
    }
};

// The parsed document is destroyed on return, so the checks see just what the conversion put into
// its result. A parse error is reported with the XML text but does not stop the call.
LegacyConversion convert(const std::string& xml, Fixture& fixture) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return convertLegacyObject(document.document_element(), fixture.context());
}

// Location and Size are what most kinds need to be converted at all. The cross-section is square,
// 0.089 by 0.089, and the length is 1.82; the expected cut distances below are built from these
// two numbers.
const std::string LUMBER_POSE = "<Location>0,0,0</Location><Size>0.089,0.089,1.82</Size>";

std::string lumber(const std::string& members) {
    return "<_2xLumber>" + LUMBER_POSE + members + "</_2xLumber>";
}

// One row of the table: the name labels a failure, the XML is one legacy element, and the check
// runs only once a record is known to exist.
struct Case {
    std::string name;
    std::string xml;
    std::function<void(const ObjectRecord&)> check;
};

// The size check must come first, because it ends this helper before the loop could index past a
// shorter list. Edge and mode must match exactly; the distances come from a tangent and get a tiny
// tolerance.
void expectCuts(const std::vector<EdgeCut>& actual, const std::vector<EdgeCut>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].edgeIndex, expected[i].edgeIndex);
        EXPECT_EQ(actual[i].mode, expected[i].mode);
        EXPECT_NEAR(actual[i].faceADist, expected[i].faceADist, 1e-12);
        EXPECT_NEAR(actual[i].faceBDist, expected[i].faceBDist, 1e-12);
    }
}

std::vector<EdgeCut> lumberCuts(const ObjectRecord& r) {
    return r.as<LumberRecord>().edgeCuts;
}

TEST(LegacyObjectConversion, EachRuleConvertsAsTheFileMeansIt) {
    const std::vector<Case> cases{
        {"cut value 30 on angle 0", lumber("<CutValue>30,0,0,0,0,0,0,0</CutValue>"),
         [](const ObjectRecord& r) {
             // Entry 0 cuts edge 4, taking the full 0.089 on one face and 0.089 * tan 30, about
             // 0.0514, on the other. The angle is turned into this edge cut, and the record's
             // cutAngles stay at their default.
             expectCuts(lumberCuts(r), {{4, "cut", 0.089, 0.089 * TAN30}});
             EXPECT_EQ(r.as<LumberRecord>().cutAngles, DEFAULT_CUT_ANGLES);
         }},
        {"negative angle 0 cuts the other edge",
         lumber("<CutValue>-30, 0, 0, 0, 0, 0, 0, 0</CutValue>"),
         [](const ObjectRecord& r) {
             // The sign picks the edge, 6 instead of 4, and the distances stay positive and the
             // same. The blanks after the commas in this row do no harm.
             expectCuts(lumberCuts(r), {{6, "cut", 0.089, 0.089 * TAN30}});
         }},
        {"angle 5 is negated first", lumber("<CutValue>0,0,0,0,0,30,0,0</CutValue>"),
         [](const ObjectRecord& r) {
             // A positive entry 5 lands on edge 8 with the two distances swapped compared with
             // entry 0: the tangent part is now on face A.
             expectCuts(lumberCuts(r), {{8, "cut", 0.089 * TAN30, 0.089}});
         }},
        {"angle 4 along the length", lumber("<CutValue>0,0,0,0,30,0,0,0</CutValue>"),
         [](const ObjectRecord& r) {
             // Entry 4 runs along the length, so the base is 1.82 and the other distance is 1.82 *
             // tan 30, about 1.051, again with the tangent part on face A.
             expectCuts(lumberCuts(r), {{4, "cut", 1.82 * TAN30, 1.82}});
         }},
        {"seven cut values give no cuts", lumber("<CutValue>30,0,0,0,0,0,0</CutValue>"),
         [](const ObjectRecord& r) { EXPECT_TRUE(lumberCuts(r).empty()); }},
        {"Non gives no cuts", lumber("<CutValue>Non</CutValue>"),
         [](const ObjectRecord& r) { EXPECT_TRUE(lumberCuts(r).empty()); }},
        {"tiny angles are skipped", lumber("<CutValue>0.0005,0,0,0,0,0,0,0</CutValue>"),
         [](const ObjectRecord& r) { EXPECT_TRUE(lumberCuts(r).empty()); }},
        {"round value with chamfer mode",
         lumber("<RoundValue>0.005,0,0,0</RoundValue><RoundModes>1,0,0,0</RoundModes>"),
         [](const ObjectRecord& r) {
             // Mode 1 makes a 45 degree chamfer instead of a rounding, with the one value used on
             // both faces.
             expectCuts(lumberCuts(r), {{4, "chamfer45", 0.005, 0.005}});
         }},
        {"round values after cut values, entries to edges 4 6 7 5",
         lumber("<CutValue>30,0,0,0,0,0,0,0</CutValue><RoundValue>0,0.002,-1,0.003</RoundValue>"
                "<RoundModes>0,0,0</RoundModes>"),
         [](const ObjectRecord& r) {
             // The cut from CutValue comes first, then the round values in entry order. Entry 0 is
             // zero and entry 2 is negative, so both are skipped; entry 1 goes to edge 6 and entry
             // 3 to edge 5. RoundModes has only three items, and the missing fourth mode falls
             // back to a rounding.
             expectCuts(lumberCuts(r), {{4, "cut", 0.089, 0.089 * TAN30},
                                        {6, "round", 0.002, 0.002},
                                        {5, "round", 0.003, 0.003}});
         }},
        {"cylinder round ends use entries 0 and 2",
         "<_2xCylinder>" + LUMBER_POSE +
             "<RoundValue>0.002,0.009,0.003,0.009</RoundValue><RoundModes>0,1,1,1</RoundModes></"
             "_2xCylinder>",
         [](const ObjectRecord& r) {
             // A cylinder has just two round ends. Entries 0 and 2 carry them, so the 0.009 in
             // entries 1 and 3 must not show up, and each end takes the mode at its own entry: 0
             // for the first, 1 for the second.
             expectCuts(r.as<CylinderRecord>().roundEdgeCuts,
                        {{0, "round", 0.002, 0.002}, {1, "chamfer45", 0.003, 0.003}});
         }},
        {"lumber without a comment is named lumber", lumber(""),
         [](const ObjectRecord& r) { EXPECT_EQ(r.name, "lumber"); }},
        {"an empty comment stays empty", lumber("<CommentText></CommentText>"),
         [](const ObjectRecord& r) { EXPECT_EQ(r.name, ""); }},
        {"common members",
         lumber("<UniqueID> 42 </UniqueID><Quaternion>0,0.5,0,0.5</Quaternion>"
                "<Hide>true</Hide><GroupID>3</GroupID><Layer>5</Layer>"
                "<Diffuse>0.1,0.2,0.3,-0.5</Diffuse><Texture>4</Texture>"
                "<PaintID>4</PaintID><Dummy>true</Dummy><LinkedCutPartsText> 棚 "
                "</LinkedCutPartsText>"),
         [](const ObjectRecord& r) {
             // The blanks around 42 are trimmed before the prefix is added.
             EXPECT_EQ(r.id, "legacy-42");
             // The quaternion is kept as read and not normalized; its length here is about 0.707.
             EXPECT_EQ(r.quaternion, (Quat{0, 0.5, 0, 0.5}));
             EXPECT_FALSE(r.visible);
             EXPECT_EQ(r.groupId, 3);
             // Layer and paint numbers go through the tables of the fixture: 5 becomes 2 and 4
             // becomes "legacy-paint-4". The texture number is kept as it is.
             EXPECT_EQ(r.layerId, 2);
             EXPECT_EQ(r.color, (ColorRgb{0.1, 0.2, 0.3}));
             // The fourth Diffuse number is the opacity, and -0.5 is raised to the lower limit 0.
             EXPECT_EQ(r.as<LumberRecord>().commercial.opacity, 0);
             EXPECT_EQ(r.textureId, 4);
             EXPECT_EQ(r.defaultPaintId, "legacy-paint-4");
             EXPECT_TRUE(r.dummy);
             EXPECT_FALSE(r.noAggregated);
             EXPECT_EQ(r.partName, "棚");
         }},
        {"defaults of the common members", lumber("<Layer>77</Layer><Texture>2.5</Texture>"),
         [](const ObjectRecord& r) {
             // Without a UniqueID the record gets a generated id of 36 characters, the length of a
             // UUID in text form. Its value differs from run to run, so only the length is
             // checked.
             EXPECT_EQ(r.id.size(), 36u);
             EXPECT_EQ(r.quaternion, IDENTITY_QUATERNION);
             // Layer 77 is not in the table and falls back to layer 0; texture 2.5 is not a whole
             // number and falls back to 0.
             EXPECT_EQ(r.layerId, 0);
             EXPECT_EQ(r.color, (ColorRgb{0.85, 0.4, 0.1}));
             EXPECT_EQ(r.textureId, 0);
             // Opacity stays unset when there is no Diffuse, which is different from the stored 0
             // of the case above.
             EXPECT_FALSE(r.as<LumberRecord>().commercial.opacity);
             EXPECT_FALSE(r.partName);
         }},
        {"DIY code 99 is a board",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>99</DiyMaterialType><CutValue>30,0,0,0,0,0,0,0</CutValue></"
             "_2xDiyMaterial>",
         [](const ObjectRecord& r) {
             // An unknown code still gives a usable record: the element becomes a board, and its
             // cut values are converted as for any board.
             EXPECT_EQ(r.type(), ObjectType::Board);
             EXPECT_EQ(r.name, "diyMaterial");
             EXPECT_EQ(r.as<BoardRecord>().edgeCuts.size(), 1u);
         }},
        {"DIY unknown name is a board",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>diyPlank</DiyMaterialType></_2xDiyMaterial>",
         [](const ObjectRecord& r) { EXPECT_EQ(r.type(), ObjectType::Board); }},
        {"DIY custom tube name is a steel tube with its slant cuts",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>diyTubeMaterialCustom2</"
             "DiyMaterialType><CutValue>10,5,0,0,20,0,0,0</CutValue></_2xDiyMaterial>",
         [](const ObjectRecord& r) {
             const auto& tube = r.as<TubeRecord>();
             EXPECT_EQ(tube.subType, "steel");
             EXPECT_EQ(tube.thickness, 0.001);
             // Only entry 0 of the cut values becomes a slant cut here; the 5 in entry 1 and the
             // 20 in entry 4 leave no trace. The angle is kept in degrees rather than turned into
             // distances.
             EXPECT_EQ(tube.slantCuts, (std::vector<SlantCut>{{0, "y", 10}}));
         }},
        {"DIY code 28 is a steel H beam",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>28</DiyMaterialType><Thickness>0.004</Thickness>"
             "<Diffuse>0.2,0.2,0.2,0.5</Diffuse></_2xDiyMaterial>",
         [](const ObjectRecord& r) {
             const auto& steel = r.as<SteelProfileRecord>();
             EXPECT_EQ(steel.shape, "hBeam");
             EXPECT_EQ(steel.material, "steel");
             EXPECT_EQ(steel.thickness, 0.004);
             EXPECT_EQ(steel.commercial.opacity, 0.5);
         }},
        {"DIY wave board keeps side slant cuts",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>1</DiyMaterialType><CutValue>0,0,0,0,15,0,-20,7</CutValue></"
             "_2xDiyMaterial>",
         [](const ObjectRecord& r) {
             const auto& wave = r.as<WaveBoardRecord>();
             EXPECT_EQ(wave.subType, "trapezoidal");
             // Entries 4 and 6 become the slant cuts of sides 2 and 3 with their signs kept, and
             // the 7 in entry 7 is left out.
             EXPECT_EQ(wave.slantCuts, (std::vector<SlantCut>{{2, "y", 15}, {3, "y", -20}}));
         }},
        {"DIY wire mesh pitch 0.002 square gives cell 0.04",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>14</DiyMaterialType><Pitch>0.002</Pitch></_2xDiyMaterial>",
         [](const ObjectRecord& r) {
             const auto& wire = r.as<WireMeshRecord>();
             EXPECT_EQ(wire.subType, "square");
             // The assertion guards the dereference below it. The cell is twenty times the pitch:
             // 0.002 * 20 = 0.04.
             ASSERT_TRUE(wire.cellSize);
             EXPECT_NEAR(*wire.cellSize, 0.04, 1e-15);
         }},
        {"DIY wire mesh without pitch keeps the default cell",
         "<_2xDiyMaterial>" + LUMBER_POSE +
             "<DiyMaterialType>13</DiyMaterialType></_2xDiyMaterial>",
         [](const ObjectRecord& r) { EXPECT_FALSE(r.as<WireMeshRecord>().cellSize); }},
        {"wire mesh element takes MeshPitch and square by default",
         "<_2xWireMesh>" + LUMBER_POSE +
             "<MeshPitch>0.003</MeshPitch><Pitch>1</Pitch></_2xWireMesh>",
         [](const ObjectRecord& r) {
             EXPECT_EQ(r.name, "wireMesh");
             EXPECT_EQ(r.as<WireMeshRecord>().subType, "square");
             // The cell comes from MeshPitch, 0.003 * 20 = 0.06. Had the Pitch of 1 been read
             // instead, it would be 20.
             EXPECT_NEAR(*r.as<WireMeshRecord>().cellSize, 0.06, 1e-15);
         }},
        {"standard size within 0.0004 links the standard",
         lumber("<StandardSize>0.0384,0.0886,1.8204</StandardSize><BrandName>自社</BrandName>"),
         [](const ObjectRecord& r) {
             const auto& f = r.as<LumberRecord>();
             // The three sizes differ from the standard by 0.0004 each, which still counts as a
             // match. The record then links to the standard and drops the size text from the file.
             ASSERT_TRUE(f.standardRef);
             EXPECT_EQ(f.standardRef->setId, "ja-set");
             EXPECT_EQ(f.standardRef->standardId, "2x4-6f");
             EXPECT_FALSE(f.legacyStandardSize);
             // Price, specific gravity and opacity are filled in from the matched standard because
             // the file gives none, while the brand name in the file wins over the standard's
             // "SPF".
             EXPECT_EQ(f.commercial.unitPrice, 598);
             EXPECT_EQ(f.commercial.specificGravity, 0.45);
             EXPECT_EQ(f.commercial.brandName, "自社");
             EXPECT_EQ(f.commercial.opacity, 0.8);
         }},
        {"standard size off by 0.001 keeps the legacy size",
         lumber("<StandardSize>0.039,0.089,1.82</StandardSize><UnitPrice>-3</UnitPrice>"),
         [](const ObjectRecord& r) {
             const auto& f = r.as<LumberRecord>();
             // One side off by 0.001 is enough to lose the link. The size is then kept on the
             // record so that what the file said is not lost, and the negative price is treated as
             // no price.
             EXPECT_FALSE(f.standardRef);
             EXPECT_EQ(f.legacyStandardSize, (Vec3{0.039, 0.089, 1.82}));
             EXPECT_FALSE(f.commercial.unitPrice);
         }},
        {"board standards are not lumber standards",
         "<_2xBoard>" + LUMBER_POSE + "<StandardSize>0.038,0.089,1.82</StandardSize></_2xBoard>",
         [](const ObjectRecord& r) { EXPECT_FALSE(r.as<BoardRecord>().standardRef); }},
        {"screw 0.0035 is the 3.3 mm screw",
         "<_2xScrew>" + LUMBER_POSE + "<ScrewDiameter>0.0035</ScrewDiameter></_2xScrew>",
         [](const ObjectRecord& r) {
             const auto& s = r.as<ScrewRecord>();
             // The diameter is matched to the nearest entry of a fixed list: 3.5 mm is 0.2 from
             // 3.3 and 0.3 from 3.8, so index 6 is taken over index 7.
             EXPECT_EQ(s.diameterIndex, 6);
             EXPECT_EQ(r.name, "ビス");
             EXPECT_EQ(r.color, (ColorRgb{0.75, 0.75, 0.75}));
             EXPECT_EQ(s.screwLength, 0.025);
             // Colours and line patterns stay unset when the file has no such element, whereas
             // length and position get default values.
             EXPECT_FALSE(s.screwColor);
             EXPECT_FALSE(s.lineColor);
             EXPECT_FALSE(s.linePattern1);
             EXPECT_EQ(s.screwPosition, 0);
         }},
        {"screw 0.004 ties and takes the first, 3.8 mm",
         "<_2xScrew>" + LUMBER_POSE + "<ScrewDiameter>0.004</ScrewDiameter></_2xScrew>",
         [](const ObjectRecord& r) { EXPECT_EQ(r.as<ScrewRecord>().diameterIndex, 7); }},
        {"screw members",
         "<_2xScrew>" + LUMBER_POSE +
             "<ScrewLength>0.032</ScrewLength><ScrewLayout>eScrewLayout2B</ScrewLayout>"
             "<ScrewType>Nail</ScrewType><DispDimension>false</DispDimension>"
             "<ScrewPosition>0.004</ScrewPosition><ScrewColor><R>1</R><G>0.5</G><B>2</B></"
             "ScrewColor>"
             "<LineColor><R>0</R><G>0</G></LineColor><LinePattern1>x</LinePattern1>"
             "<LineWidth>2</LineWidth><NoAggregated>true</NoAggregated></_2xScrew>",
         [](const ObjectRecord& r) {
             const auto& s = r.as<ScrewRecord>();
             // With no ScrewDiameter element the index is 6, the same entry that 3.5 mm leads to.
             EXPECT_EQ(s.diameterIndex, 6);
             EXPECT_EQ(s.screwLength, 0.032);
             EXPECT_EQ(s.layout, "layout2B");
             EXPECT_EQ(s.screwType, "nail");
             EXPECT_FALSE(s.showDimension);
             EXPECT_EQ(s.screwPosition, 0.004);
             // Each channel is limited to the range 0 to 1 and scaled to a byte: 0.5 * 255 = 127.5
             // rounds to 128, hex 80, and the 2 for blue becomes ff.
             EXPECT_EQ(s.screwColor, "#ff80ff");
             // LineColor has no B part, so the whole colour is dropped rather than filled up with
             // zero.
             EXPECT_FALSE(s.lineColor);
             // A pattern that is present but unreadable becomes 0, while an absent one stays
             // unset.
             EXPECT_EQ(s.linePattern1, 0);
             EXPECT_FALSE(s.linePattern2);
             EXPECT_EQ(s.lineWidth, 2);
             EXPECT_TRUE(r.noAggregated);
         }},
        {"picture whose data is not base64 keeps the text",
         "<_2xPicture>" + LUMBER_POSE +
             "<ImageMode>true</ImageMode><ImageBase64ID>3</ImageBase64ID><ImagePath>a.JPEG</"
             "ImagePath>"
             "<AspectRatioFixed>false</AspectRatioFixed></_2xPicture>",
         [](const ObjectRecord& r) {
             const auto& p = r.as<PictureRecord>();
             // Picture 3 in the fixture cannot be decoded, so its text passes through unchanged
             // instead of losing the picture. The MIME type comes from the file extension, read
             // without regard to letter case.
             EXPECT_EQ(p.imageBase64, "not base64 at all");
             EXPECT_EQ(p.imageMimeType, "image/jpeg");
             EXPECT_EQ(p.aspectRatio, 1);
             EXPECT_FALSE(p.aspectRatioFixed);
             // Picture content is turned by 270 degrees, text boards by 90; the two kinds come
             // from the same element name but do not share this value.
             EXPECT_EQ(p.contentRotation, 270);
             EXPECT_EQ(r.name, "画像");
         }},
        {"text board",
         "<_2xPicture>" + LUMBER_POSE +
             "<CommentText>注意</CommentText><ForeColor>255,0,0</ForeColor>"
             "<FontStyle>Bold</FontStyle><FontFamily></FontFamily></_2xPicture>",
         [](const ObjectRecord& r) {
             const auto& b = r.as<TextBoardRecord>();
             // Without ImageMode the picture element becomes a text board, and its comment serves
             // both as name and as text.
             EXPECT_EQ(r.name, "注意");
             EXPECT_EQ(b.text, "注意");
             // ForeColor is written in bytes, so 255 becomes 1. With no Diffuse, the background is
             // white with zero opacity.
             EXPECT_EQ(r.color, (ColorRgb{1, 0, 0}));
             EXPECT_EQ(b.backgroundColor, (ColorRgba{1, 1, 1, 0}));
             // An element that is present but empty is treated like a missing one and gets the
             // default font.
             EXPECT_EQ(b.fontFamily, "Meiryo UI");
             EXPECT_TRUE(b.bold);
             EXPECT_FALSE(b.italic);
             EXPECT_FALSE(b.frameVisible);
             EXPECT_EQ(b.fontSize, 12);
             EXPECT_EQ(b.contentRotation, 90);
         }},
        {"comment", "<_2xComment><Location>1,2,3</Location><Diffuse>1,1,0</Diffuse></_2xComment>",
         [](const ObjectRecord& r) {
             const auto& c = r.as<CommentRecord>();
             EXPECT_EQ(r.name, "コメント");
             // Without a comment text the name gets a default, but the text itself stays empty.
             EXPECT_EQ(c.text, "");
             EXPECT_EQ(r.position, (Vec3{1, 2, 3}));
             // The arrow starts out at the comment's own location. This kind needs no Size, unlike
             // the others in this table.
             EXPECT_EQ(c.arrowPoint, (Vec3{1, 2, 3}));
             EXPECT_EQ(c.backgroundColor, (ColorRgba{1, 1, 0, 1}));
         }},
        {"dimension",
         "<_2xDimension>" + LUMBER_POSE +
             "<Diffuse>0,0,1</Diffuse><LineWidth>0</LineWidth><LineEndType>eEndNon</LineEndType>"
             "<TextVisibled>false</TextVisibled><PosDimensionValue>Bottom</PosDimensionValue></"
             "_2xDimension>",
         [](const ObjectRecord& r) {
             const auto& d = r.as<DimensionRecord>();
             EXPECT_EQ(r.name, "寸法線");
             EXPECT_EQ(r.size, (Vec3{0.089, 0.089, 1.82}));
             EXPECT_EQ(r.color, (ColorRgb{0, 0, 1}));
             // A line width of 0 is raised to 1, so the line stays drawable.
             EXPECT_EQ(d.lineWidth, 1);
             EXPECT_EQ(d.arrowType, "none");
             EXPECT_FALSE(d.textVisible);
             EXPECT_EQ(d.valuePosition, "bottom");
         }},
        {"protractor defaults", "<_2xProtractor>" + LUMBER_POSE + "</_2xProtractor>",
         [](const ObjectRecord& r) {
             EXPECT_EQ(r.name, "分度器");
             EXPECT_EQ(r.as<ProtractorRecord>().angle, 45);
             EXPECT_EQ(r.color, (ColorRgb{0.2, 0.2, 0.2}));
         }},
        {"polygon from the catalogue",
         "<_2xPolygon>" + LUMBER_POSE + "<ModelName>catalog\\hinge.dmesh</ModelName></_2xPolygon>",
         [](const ObjectRecord& r) {
             const auto& p = r.as<PolygonRecord>();
             EXPECT_EQ(r.name, "ポリゴン");
             // The backslash is turned into a forward slash before the lookup, and the record
             // stores that form.
             EXPECT_EQ(p.modelName, "catalog/hinge.dmesh");
             EXPECT_EQ(p.vertices->size(), 3u);
             EXPECT_EQ(p.weightG, 35);
             // The resolved model carries a price of 0, which is taken as no price, while its
             // weight of 35 is kept.
             EXPECT_FALSE(p.unitPrice);
             EXPECT_EQ(p.snapVertices, (std::vector<Vec3>{{1, 1, 1}}));
         }},
        {"processed polygon is scaled to centimetres",
         "<_2xBoolean>" + LUMBER_POSE +
             "<OriginalModelType>eModelTypePolygon</OriginalModelType><MeshVertex>0,0,0/0.01,0,0/"
             "0,0.02,0</MeshVertex>"
             "<MeshFaceInfo><FInfo>a#b#c#0,1,2</FInfo></MeshFaceInfo></_2xBoolean>",
         [](const ObjectRecord& r) {
             const auto& p = r.as<PolygonRecord>();
             ASSERT_EQ(p.vertices->size(), 3u);
             // Vertices are multiplied by 100: 0.01 becomes 1 and 0.02 becomes 2. In the face
             // text, the indices are the fourth part between the # signs.
             EXPECT_EQ((*p.vertices)[1], (Vec3{1, 0, 0}));
             EXPECT_EQ((*p.vertices)[2], (Vec3{0, 2, 0}));
             EXPECT_EQ(p.faces->size(), 1u);
             EXPECT_EQ(r.name, "ポリゴン");
         }},
        {"processed board from the mesh table",
         "<_2xBoolean>" + LUMBER_POSE +
             "<OriginalModelType>eModelTypePlyWood</OriginalModelType><MeshInfoID>8</MeshInfoID>"
             "<Diffuse>0.3,0.3,0.3,0.5</Diffuse><Texture>5</Texture><SpecificGravity>0.5</"
             "SpecificGravity></_2xBoolean>",
         [](const ObjectRecord& r) {
             const auto& b = r.as<BooleanRecord>();
             EXPECT_EQ(r.name, "加工材");
             // The solid has no vertices of its own; MeshInfoID 8 leads to the three in the
             // fixture's table.
             EXPECT_EQ(b.vertices.size(), 3u);
             ASSERT_EQ(b.sourceMaterials.size(), 1u);
             EXPECT_EQ(b.sourceMaterials[0].type, "plywood");
             // With no StandardSize in the element, the source material takes the element's Size.
             // The texture goes both to this material and to the record itself.
             EXPECT_EQ(b.sourceMaterials[0].standardSize, (Vec3{0.089, 0.089, 1.82}));
             EXPECT_EQ(b.sourceMaterials[0].textureId, 5);
             EXPECT_EQ(b.sourceMaterials[0].specificGravity, 0.5);
             EXPECT_FALSE(b.sourceMaterials[0].commentText);
             EXPECT_EQ(b.opacity, 0.5);
             EXPECT_EQ(r.textureId, 5);
             EXPECT_EQ(r.color, (ColorRgb{0.3, 0.3, 0.3}));
         }},
    };
    // A new fixture for each row keeps one case from seeing what another left behind. The
    // assertion stops the whole test at the first row without a record, because the check below
    // dereferences it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        const LegacyConversion converted = convert(c.xml, fixture);
        ASSERT_TRUE(converted.record);
        EXPECT_TRUE(converted.skippedKind.empty());
        c.check(*converted.record);
    }
}

// Normals tilted off the face's own (0, 0, 1), so that the creased ones would differ.
bool everyNormalIs(const MeshData& mesh, const Vec3& n) {
    // An empty list would pass the loop without one comparison, and a shorter one would be read
    // past its end, so both count as failure.
    if (mesh.normals.empty() || mesh.normals.size() != mesh.positions.size()) {
        return false;
    }
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        // Normals are packed as x, y, z in one flat array, so vertex v starts at v * 3.
        if (std::abs(mesh.normals[v * 3] - n.x) > 1e-6 ||
            std::abs(mesh.normals[v * 3 + 1] - n.y) > 1e-6 ||
            std::abs(mesh.normals[v * 3 + 2] - n.z) > 1e-6) {
            return false;
        }
    }
    return true;
}

TEST(LegacyObjectConversion, FaceNormalsReachTheRecordItsFileAndTheMesh) {
    Fixture fixture;
    const LegacyConversion converted = convert(
        "<_2xBoolean>" + LUMBER_POSE +
            "<OriginalModelType>eModelTypePolygon</OriginalModelType><MeshVertex>0,0,0/0.01,0,0/"
            "0,0.01,0</MeshVertex><MeshFaceInfo><FInfo>a#b#c#0,1,2#0#0,0.6,0.8/0,0.6,0.8/"
            "0,0.6,0.8</FInfo></MeshFaceInfo></_2xBoolean>",
        fixture);
    ASSERT_TRUE(converted.record);
    const auto& polygon = converted.record->as<PolygonRecord>();
    ASSERT_TRUE(polygon.faces && polygon.faces->size() == 1);
    // This vector has length 1, since 0.36 + 0.64 = 1, so normalizing it on the way would not
    // change it beyond rounding.
    const Vec3 tilted{0, 0.6, 0.8};
    EXPECT_EQ(polygon.faces->front().vertexNormals, (std::vector<Vec3>{tilted, tilted, tilted}));

    const Json written = writeObjectRecord(*converted.record);
    EXPECT_EQ(written["faces"][0]["vertexNormals"].size(), 3u) << written.dump();
    // The written form is read back and compared as a whole, so a field lost in either direction
    // fails here, not just the normals.
    const auto reread = readObjectRecord(written);
    ASSERT_TRUE(reread) << reread.error;
    EXPECT_EQ(*reread.record, *converted.record);
    EXPECT_TRUE(everyNormalIs(createPolygonMesh(*converted.record).geometry, tilted));

    // A legacy processed solid draws its faces' normals too; a face whose
    // count does not match keeps the creased ones.
    ObjectRecord solid = newObjectRecord(ObjectType::Boolean);
    solid.id = "s";
    auto& b = solid.as<BooleanRecord>();
    b.vertices = {{0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}};
    b.faces = {triangle()};
    b.faces[0].vertexNormals = std::vector<Vec3>{tilted, tilted, tilted};
    EXPECT_TRUE(everyNormalIs(createBooleanMesh(solid).geometry, tilted));
    // Two normals for three corners do not match. The mesh then uses the face's own direction, and
    // since the triangle lies in the xy plane, that is (0, 0, 1).
    b.faces[0].vertexNormals = std::vector<Vec3>{tilted, tilted};
    EXPECT_TRUE(everyNormalIs(createBooleanMesh(solid).geometry, {0, 0, 1}));
}

TEST(LegacyObjectConversion, ElementsThatCannotBeConvertedAreDroppedOrCounted) {
    // An empty kind means the element is dropped without being counted, as happens when Location
    // or Size is missing or too short. A named kind is counted as skipped: a solid without a
    // usable mesh, a solid of an unknown model type even though mesh 8 exists, a lookup of the
    // absent mesh 9, or an unsupported element.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<_2xLumber><Size>1,1,1</Size></_2xLumber>", ""},
        {"<_2xBoard><Location>1,1</Location><Size>1,1,1</Size></_2xBoard>", ""},
        {"<_2xComment><Size>1,1,1</Size></_2xComment>", ""},
        {"<_2xScrew><Location>0,0,0</Location></_2xScrew>", ""},
        {"<_2xBoolean><Location>0,0,0</Location></_2xBoolean>", "Boolean"},
        {"<_2xBoolean>" + LUMBER_POSE +
             "<OriginalModelType>eModelTypeLamp</OriginalModelType>"
             "<MeshInfoID>8</MeshInfoID></_2xBoolean>",
         "Boolean"},
        {"<_2xBoolean>" + LUMBER_POSE +
             "<OriginalModelType>eModelTypeLumber</OriginalModelType>"
             "<MeshInfoID>9</MeshInfoID></_2xBoolean>",
         "Boolean"},
        {"<_2xLamp><Location>0,0,0</Location></_2xLamp>", "Lamp"},
    };
    for (const auto& [xml, kind] : cases) {
        SCOPED_TRACE(xml);
        Fixture fixture;
        const LegacyConversion converted = convert(xml, fixture);
        EXPECT_FALSE(converted.record);
        EXPECT_EQ(converted.skippedKind, kind);
    }
}

TEST(LegacyObjectConversion, MissingModelsAreKeptAsEmptyPlaceholders) {
    Fixture fixture;
    const auto converted =
        convert("<_2xPolygon>" + LUMBER_POSE + "<ModelName>gone\\x.dmesh</ModelName></_2xPolygon>",
                fixture);
    ASSERT_TRUE(converted.record);
    // The record is kept with an empty vertex list, so the object keeps its place in the project
    // although its shape is gone.
    EXPECT_TRUE(converted.record->as<PolygonRecord>().vertices->empty());
    EXPECT_EQ(fixture.missing, (std::vector<std::string>{"gone/x.dmesh"}));

    const auto unnamed = convert("<_2xPolygon>" + LUMBER_POSE + "</_2xPolygon>", fixture);
    ASSERT_TRUE(unnamed.record);
    // A polygon without a model name is also kept, but there is no name to report. The list still
    // holds just the one entry from the first conversion.
    EXPECT_EQ(fixture.missing.size(), 1u);
}

TEST(LegacyValueForms, NumbersVectorsAndColoursAsTheLegacyProgramWroteThem) {
    // Leading forms read as far as the number goes and ignore the rest, so "-.5e1x" is -0.5 * 10 =
    // -5. No digits at all, or a value too large for a double, gives nothing. leadingInteger drops
    // the fraction, and exactNumber refuses trailing text.
    EXPECT_EQ(leadingNumber(" 1.5mm"), 1.5);
    EXPECT_EQ(leadingNumber("-.5e1x"), -5);
    EXPECT_FALSE(leadingNumber("abc"));
    EXPECT_FALSE(leadingNumber("1e999"));
    EXPECT_EQ(leadingInteger("12.7"), 12);
    EXPECT_FALSE(exactNumber("12px"));
    // Text after the third component is ignored, even if unreadable, but a missing or bad
    // component within the first three refuses the whole vector.
    EXPECT_EQ(parseVectorText("1, 2 ,3,x"), (Vec3{1, 2, 3}));
    EXPECT_FALSE(parseVectorText("1,2"));
    EXPECT_FALSE(parseVectorText("1,a,3"));
    EXPECT_FALSE(parseQuaternionText("0,0,0"));
    EXPECT_EQ(parseColorText("0.1,0.2,0.3"), (ColorRgba{0.1, 0.2, 0.3, 1}));
    // Each byte is divided by 255, so 51 gives 0.2; a value above 255 refuses the colour instead
    // of being limited.
    EXPECT_EQ(parseByteColorText("255,0,51"), (ColorRgb{1, 0, 0.2}));
    EXPECT_FALSE(parseByteColorText("256,0,0"));
    // With eight digits the first two are the opacity: hex 80 is 128, giving 128 / 255. Six digits
    // mean full opacity.
    EXPECT_EQ(parseHexColor("#80FF0000"), (ColorRgba{1, 0, 0, 128 / 255.0}));
    EXPECT_EQ(parseHexColor("#00ff00"), (ColorRgba{0, 1, 0, 1}));
    EXPECT_FALSE(parseHexColor("#abc"));
    // The three-digit form is accepted only when the second argument asks for it; each digit is
    // then doubled, so "a" becomes hex aa.
    EXPECT_EQ(parseHexColor("#abc", true),
              (ColorRgba{0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0, 1}));
    EXPECT_FALSE(parseHexColor("FF0000"));
    EXPECT_EQ(parseNumberList(" 1, 2,3 ,4", 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(parseNumberList("1,2,3", 4));
}

TEST(LegacyValueForms, MeshListsSkipWhatTheyCannotRead) {
    // The second entry has two numbers and the third has a letter, so only the first and the last
    // become vertices. Skipping an entry moves later ones up, which matters to faces that refer to
    // them by index.
    EXPECT_EQ(parseVertexList("0,0,0/1,1/2,x,2/3,3,3").size(), 2u);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<m><MeshFaceInfo><FInfo>0#0#0#0,1,2#0#0,0,1/0,0,1/0,0,1</FInfo><FInfo>0#0#0</FInfo>"
        "<FInfo>0#0#0#0,1</FInfo><FInfo>0#0#0#0,-1,2</FInfo></MeshFaceInfo>"
        "<FaceInfoList><FInfo>0#0#0#3,4,5,6#0#0,0,1</FInfo></FaceInfoList>"
        "<Other><FInfo>0#0#0#0,1,2</FInfo></Other></m>"));
    const auto faces = readFaceLists(document.document_element());
    // Of the four faces in MeshFaceInfo only the first is read: the others have no index part,
    // only two indices, or a negative one. FaceInfoList is read as well, and the list under Other
    // is not.
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].indices, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(faces[0].vertexNormals);
    EXPECT_EQ(faces[0].vertexNormals->size(), 3u);
    EXPECT_EQ(faces[1].indices, (std::vector<int>{3, 4, 5, 6}));
    // One normal for four corners does not match, so the normals are dropped and the face itself
    // is kept.
    EXPECT_FALSE(faces[1].vertexNormals);
}

TEST(LegacyPictureData, RawPicturesBecomeZlibAndInflatingIsCapped) {
    const std::vector<std::uint8_t> bytes(1000, 'a');
    // A raw stream of the bytes: the zlib stream without its 2-byte header and 4-byte check.
    std::vector<std::uint8_t> zlib = deflateZlib(bytes);
    const std::vector<std::uint8_t> raw(zlib.begin() + 2, zlib.end() - 4);
    // The limit is inclusive: 1000 bytes pass with a limit of 1000 and fail with 999. A stream
    // that lacks its last byte is refused even when the limit would do.
    EXPECT_EQ(inflateRaw(raw, 1000), bytes);
    EXPECT_FALSE(inflateRaw(raw, 999));
    EXPECT_FALSE(inflateRaw(std::vector<std::uint8_t>(raw.begin(), raw.end() - 1), 1000));

    LegacyPictureRecoder recoder;
    const std::string stored = recoder.recode(encodeBase64(raw));
    // Recoding wraps the same content as zlib, so the stored text decodes to exactly the stream
    // made from the original bytes.
    EXPECT_EQ(decodeBase64(stored), zlib);

    LegacyPictureRecoder poor(999);
    // A budget of 999 cannot hold the 1000 bytes, so the picture text comes back unchanged. Text
    // that is not base64 gets the same treatment.
    EXPECT_EQ(poor.recode(encodeBase64(raw)), encodeBase64(raw));
    EXPECT_EQ(recoder.recode("@@@"), "@@@");
    // Line breaks inside base64 text are skipped; five characters are not a whole number of groups
    // and are refused.
    EXPECT_EQ(decodeBase64("YWJj\nZA=="), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_FALSE(decodeBase64("YWJjZ"));
}

// A raw deflate stream of `size` zero bytes: a few bytes in the file, many once inflated.
std::vector<std::uint8_t> rawZeros(std::size_t size) {
    // The first two and last four bytes belong to the zlib wrapper; what lies between them is the
    // raw stream.
    const std::vector<std::uint8_t> zlib = deflateZlib(std::vector<std::uint8_t>(size, 0));
    return {zlib.begin() + 2, zlib.end() - 4};
}

TEST(LegacyPictureData, RefusedAndBrokenStreamsAreChargedToTheBudget) {
    const std::vector<std::uint8_t> bomb = rawZeros(4000);
    std::vector<std::uint8_t> broken = bomb;
    broken.resize(broken.size() - 2);  // stops before its end

    std::size_t inflated = 0;
    EXPECT_FALSE(inflateRaw(bomb, 1000, &inflated));
    // The count is reported even though the stream was refused, which lets the caller charge for
    // work already done.
    EXPECT_GE(inflated, 1000u);
    EXPECT_FALSE(inflateRaw(broken, 10000, &inflated));
    EXPECT_GT(inflated, 0u);

    LegacyPictureRecoder recoder(10000);
    EXPECT_EQ(recoder.recode(encodeBase64(broken)), encodeBase64(broken));
    // The broken picture is kept as read, yet the budget has shrunk by what was inflated before
    // the error. Otherwise a file full of broken pictures could cost any amount of work.
    const std::size_t afterBroken = recoder.budgetLeft();
    EXPECT_LT(afterBroken, 10000u);
    // Over what is left: refused, and what it inflated on the way is charged too.
    LegacyPictureRecoder small(3000);
    EXPECT_EQ(small.recode(encodeBase64(bomb)), encodeBase64(bomb));
    // Inflating 4000 bytes runs past the 3000 allowed, and the charge uses up the budget
    // completely without going below zero, which matters for an unsigned count.
    EXPECT_EQ(small.budgetLeft(), 0u);
    // Once spent, even a good picture is kept as read, without inflating.
    const std::vector<std::uint8_t> good = rawZeros(10);
    EXPECT_EQ(small.recode(encodeBase64(good)), encodeBase64(good));
}

TEST(LegacyPictureData, SharedTableImageIsInflatedOnce) {
    const std::string bomb = encodeBase64(rawZeros(5000));
    LegacyPictureRecoder recoder(100000);
    const std::string first = recoder.recodeTableImage(3, bomb);
    const std::size_t left = recoder.budgetLeft();
    // The first use costs its full 5000 bytes: 100000 - 5000 = 95000.
    EXPECT_EQ(left, 95000u);
    // The sixty repeats with table number 3 return the first result at no cost. Charged each time,
    // they would need 300000 bytes, far more than the 95000 left.
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(recoder.recodeTableImage(3, bomb), first);
    }
    EXPECT_EQ(recoder.budgetLeft(), left);
}

}  // namespace
}  // namespace tevro::legacy
