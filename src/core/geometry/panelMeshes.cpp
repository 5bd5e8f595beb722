// The flat annotations with a physical size: pictures (a stored picture or
// the placeholder logo on a panel) and text boards (a text on a coloured
// panel with an optional frame).
#include "core/geometry/annotationLines.h"
#include "core/geometry/annotationMeshes.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/pictureData.h"
#include "core/geometry/sdfText.h"
#include "core/geometry/storedPictures.h"
#include "core/records/poseMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// Used as a slope through its tangent: tan(0.21) is about 0.213, so a letter one unit high leans
// 0.213 units at the top.
constexpr double ITALIC_SHEAR_ANGLE = 0.21;  // radians, about 12 degrees
constexpr double TEXT_BOARD_FONT_FACTOR = 0.75;
constexpr double TEXT_BOARD_TEXT_LIFT = 0.001;

// Whole quarter turns of a rotation in degrees, 0..3 (-90 is three).
int quarterTurns(int degrees) {
    // Division cuts toward zero and % keeps the sign, so adding 4 and taking % 4 again brings
    // negative turns into range: -90 gives -1, then 3, and 450 gives 5, then 1. A rotation between
    // quarter turns loses its rest, so 89 counts as no turn.
    return ((degrees / 90) % 4 + 4) % 4;
}

// A size that is NaN or infinite counts as 0, which flattens the panel instead of putting unusable
// numbers into its vertices.
float finiteHalf(double v) {
    return std::isfinite(v) ? static_cast<float>(v / 2) : 0.f;
}

// The fat line is made without points for the sake of its material; the geometry is put in
// afterwards. The role name is what updatePictureSelectionFrame finds the frame by, so the two
// strings must stay equal.
SceneObject pictureFrame(double width, double depth) {
    SceneObject frame =
        buildFatLine({}, colorFromHex(0xFF3333), 2);
    frame.geometry = buildPanelFrameLines(width, depth, ANNOTATION_LINE_Y);
    SceneMaterial& m = frame.materials.front();
    m.transparent = true;
    // Without the depth test the frame shows through whatever stands in front of it, and without
    // depth writes it hides nothing drawn later.
    m.depthTest = false;
    m.depthWrite = false;
    frame.renderOrder = 2;
    frame.visible = false;
    frame.tags.roles = {"pictureSelectionFrame", "isPictureSelectionFrame"};
    return frame;
}

}  // namespace

// The panel lies in the XZ plane around the origin and faces up. Its corners run from (-x, +z)
// counter-clockwise as seen from above, and both triangles keep that winding, which agrees with
// the +y normals.
MeshData buildPanelGeometry(double width, double depth, int contentRotation) {
    const float x = finiteHalf(width);
    const float z = finiteHalf(depth);
    MeshData mesh;
    mesh.positions = {-x, 0, z, x, 0, z, x, 0, -z, -x, 0, -z};
    mesh.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int turn = 0; turn < quarterTurns(contentRotation); ++turn) {
        for (std::size_t i = 0; i + 1 < mesh.uvs.size(); i += 2) {
            const float u = mesh.uvs[i];
            const float v = mesh.uvs[i + 1];
            // One turn sends (u, v) to (1 - v, u), a quarter turn about the middle of the image:
            // the first corner goes from (0, 0) to (1, 0), (1, 1) and (0, 1). The positions stay,
            // so the content turns while the panel keeps its width and depth.
            mesh.uvs[i] = 1 - v;
            mesh.uvs[i + 1] = u;
        }
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Gives four separate segments of two points each, 24 floats in all, rather than a closed loop.
// The corners are those of buildPanelGeometry, so the frame runs exactly along the panel's edge.
MeshData buildPanelFrameLines(double width, double depth, double y) {
    const float x = finiteHalf(width);
    const float z = finiteHalf(depth);
    const float fy = static_cast<float>(y);
    const float corners[4][3] = {{-x, fy, z}, {x, fy, z}, {x, fy, -z}, {-x, fy, -z}};
    MeshData lines;
    for (int i = 0; i < 4; ++i) {
        const float* a = corners[i];
        // The remainder joins the last corner back to the first.
        const float* b = corners[(i + 1) % 4];
        lines.positions.insert(lines.positions.end(), {a[0], a[1], a[2], b[0], b[1], b[2]});
    }
    return lines;
}

// Needed when a picture changes size without being rebuilt. Only the frame's geometry is replaced,
// so its material and visibility survive; direct children alone are searched, and the panel itself
// is left as it is.
void updatePictureSelectionFrame(SceneObject& picture, double width, double depth) {
    for (SceneObject& child : picture.children) {
        if (child.tags.hasRole("pictureSelectionFrame")) {
            child.geometry = buildPanelFrameLines(width, depth, ANNOTATION_LINE_Y);
        }
    }
}

// The canvas takes the panel's proportions and the image's longer side, and the image is centred
// on it. A 400 x 200 image on a square panel gets a 400 x 400 canvas, scale 1, x = 0 and y = 100.
PictureCanvasFit fitPictureIntoPanel(int imageWidth, int imageHeight, double panelWidth,
                                     double panelDepth, int contentRotation) {
    PictureCanvasFit fit;
    if (imageWidth <= 0 || imageHeight <= 0) {
        return fit;
    }
    if (quarterTurns(contentRotation) % 2 == 1) {
        // After an odd number of quarter turns the image's width runs along the panel's depth, so
        // the proportions must be taken the other way round.
        std::swap(panelWidth, panelDepth);
    }
    // A zero, negative or NaN side, or a ratio that overflows, is treated as a square panel.
    const double aspect =
        panelWidth > 0 && panelDepth > 0 && std::isfinite(panelWidth / panelDepth)
            ? panelWidth / panelDepth
            : 1;
    const int longest = std::max(imageWidth, imageHeight);
    if (aspect >= 1) {
        fit.canvasWidth = longest;
        // A very narrow panel could round to no pixels at all: 100 / 1000 rounds to 0, and the
        // floor of 1 keeps the canvas usable.
        fit.canvasHeight = std::max(1, static_cast<int>(std::lround(longest / aspect)));
    } else {
        fit.canvasHeight = longest;
        fit.canvasWidth = std::max(1, static_cast<int>(std::lround(longest * aspect)));
    }
    // The smaller ratio lets the whole image fit both ways. It never exceeds 1, because neither
    // canvas side is longer than the image's longer side, so a picture is shrunk or kept but not
    // enlarged.
    const double scale = std::min(static_cast<double>(fit.canvasWidth) / imageWidth,
                                  static_cast<double>(fit.canvasHeight) / imageHeight);
    fit.width = imageWidth * scale;
    fit.height = imageHeight * scale;
    fit.x = (fit.canvasWidth - fit.width) / 2;
    fit.y = (fit.canvasHeight - fit.height) / 2;
    return fit;
}

SceneObject createPictureMesh(const ObjectRecord& record) {
    return createPictureMesh(record, StoredPictures::shared());
}

SceneObject createPictureMesh(const ObjectRecord& record, StoredPictures& pictures) {
    const auto* picture = record.tryAs<PictureRecord>();
    if (picture == nullptr) {
        throw std::invalid_argument("createPictureMesh called with non-picture plain");
    }
    const PictureRecord& p = *picture;
    SceneObject mesh;
    mesh.geometry = buildPanelGeometry(record.size.x, record.size.z, p.contentRotation);

    TextureRef texture;
    texture.clampToEdge = true;
    texture.mipmaps = false;
    texture.srgb = true;
    bool hasImage = true;
    if (p.imageBase64.empty()) {
        texture.path = PICTURE_PLACEHOLDER_PATH;
        // Letterboxed by the texture layer (fitPictureIntoPanel) onto a transparent canvas.
        texture.fitAspect = true;
    } else {
        // The file's bytes go to the texture as they are, one copy for both slots.
        texture.source = pictures.source(p.imageBase64);
        hasImage = texture.source != nullptr;  // a broken picture leaves the panel blank
        if (hasImage) {
            texture.path = texture.source->path;
        }
    }

    SceneMaterial m;
    m.kind = MaterialKind::Standard;
    // A black base reflects no diffuse light; the picture shows through the white emissive colour
    // times its map, so the scene's lights do not tint or darken it.
    m.color = ColorRgb{0, 0, 0};
    m.emissive = {1, 1, 1};
    m.emissiveIntensity = 1;
    if (hasImage) {
        m.map = texture;
        m.emissiveMap = texture;
    }
    m.transparent = true;
    // Drops nearly transparent pixels, such as the empty margins around the letterboxed
    // placeholder.
    m.alphaTest = 0.1;
    m.side = MaterialSide::Double;
    m.roughness = 1;
    m.metalness = 0;
    // The negative offset pulls the panel towards the viewer in depth, so it does not flicker
    // against a surface in the same plane.
    m.polygonOffset = true;
    m.polygonOffsetFactor = -1;
    m.polygonOffsetUnits = -1;
    mesh.materials = {m};
    // Repeats the material's emissive values above; the two must change together.
    mesh.tags.baseEmissive = ColorRgb{1, 1, 1};
    mesh.tags.baseEmissiveIntensity = 1;
    mesh.tags.roles = {"isPicture"};
    mesh.children.push_back(pictureFrame(record.size.x, record.size.z));
    return std::move(finalizeObjectMesh(mesh, record));
}

SceneObject createTextBoardMesh(const ObjectRecord& record) {
    const auto* board = record.tryAs<TextBoardRecord>();
    if (board == nullptr) {
        throw std::invalid_argument("createTextBoardMesh called with non-textBoard plain");
    }
    const TextBoardRecord& t = *board;
    SceneObject mesh;
    // The panel has one plain colour, so its own coordinates are not turned; contentRotation is
    // applied to the text below.
    mesh.geometry = buildPanelGeometry(record.size.x, record.size.z, 0);
    SceneMaterial panel;
    panel.kind = MaterialKind::Basic;
    panel.color = ColorRgb{t.backgroundColor.r, t.backgroundColor.g, t.backgroundColor.b};
    // Transparency is switched on only for an alpha below 1, and a negative alpha is raised to 0.
    if (t.backgroundColor.a < 1) {
        panel.transparent = true;
        panel.opacity = std::max(0.0, t.backgroundColor.a);
    }
    panel.side = MaterialSide::Double;
    panel.polygonOffset = true;
    panel.polygonOffsetFactor = -1;
    panel.polygonOffsetUnits = -1;
    mesh.materials = {panel};
    mesh.tags.roles = {"isTextBoard"};

    SdfTextOptions options;
    // A font size of 100 becomes 100 * 0.001 * 0.75 = 0.075 scene units.
    options.fontSize = t.fontSize * 0.001 * TEXT_BOARD_FONT_FACTOR;
    options.color = colorToHex(record.color);
    options.anchorX = "center";
    options.anchorY = "middle";
    options.bold = t.bold;
    options.italic = t.italic;
    options.maxWidth = 0;
    SceneObject text;
    text.kind = SceneObjectKind::Text;
    text.text = createSdfText(t.text, options);
    SceneMaterial textMaterial;
    textMaterial.kind = MaterialKind::Basic;
    textMaterial.side = MaterialSide::Double;
    textMaterial.polygonOffset = true;  // the text's depth offset over its own panel
    textMaterial.polygonOffsetUnits = -4;
    text.materials = {textMaterial};
    text.frustumCulled = false;
    text.tags.roles = {"textBoardText"};
    const Vec3 lift{0, TEXT_BOARD_TEXT_LIFT, 0};
    // The right-hand rotation applies first: the text turns about its own z axis, then is laid
    // flat so that it faces up with its top towards -z. In the other order the turn would tip the
    // text out of the panel.
    const Quat turn = axisAngle({1, 0, 0}, -std::numbers::pi / 2) *
                      axisAngle({0, 0, 1}, t.contentRotation * std::numbers::pi / 180);
    // The shear has to act along the text's own axes, so the group carries the lift and the turn
    // while the text inside keeps only the slant.
    if (t.italic) {
        SceneObject wrap;
        wrap.kind = SceneObjectKind::Group;
        wrap.position = lift;
        wrap.quaternion = turn;
        wrap.tags.roles = {"textBoardItalicWrap"};
        text.shearX = std::tan(ITALIC_SHEAR_ANGLE);
        wrap.children.push_back(std::move(text));
        mesh.children.push_back(std::move(wrap));
    } else {
        text.position = lift;
        text.quaternion = turn;
        mesh.children.push_back(std::move(text));
    }

    SceneObject frame;
    frame.kind = SceneObjectKind::LineSegments;
    frame.geometry = buildPanelFrameLines(record.size.x, record.size.z);
    SceneMaterial line;
    line.kind = MaterialKind::Line;
    line.color = colorFromHex(0x333333);
    frame.materials = {line};
    frame.renderOrder = 1;
    // The frame is built even when it is off, so showing it later takes no more than this flag.
    frame.visible = t.frameVisible;
    frame.tags.roles = {"textBoardFrame", "isTextBoardFrame"};
    mesh.children.push_back(std::move(frame));
    return std::move(finalizeObjectMesh(mesh, record));
}

}  // namespace tevro
