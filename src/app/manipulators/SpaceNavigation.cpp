// The navigation cube: its scene, cameras, labels, hit test and hover.
#include "app/manipulators/SpaceNavigation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuaternion>
#include <QTransform>

#include <cmath>

#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/render/Material.h"
#include "app/render/Texture.h"
#include "core/base/i18n/I18n.h"

namespace tevro::manipulators {

namespace {

// Each face is a square from -5 to 5, split into a centre square from -2 to 2 and four strips. The
// texture coordinates in PIECE_SHAPES follow (x + 5) / 10, so -2 gives 0.3 and 2 gives 0.7;
// changing either size means changing them too.
constexpr float NAV_CUBE_HALF = 5;
constexpr float NAV_CUBE_CENTER_HALF = 2;
constexpr float NAV_CUBE_OUTLINE_Z = 0.01f;
constexpr float NAV_CUBE_OUTLINE_OPACITY = 0.8f;
constexpr int NAV_LABEL_START_PX = 87;
constexpr int NAV_LABEL_MIN_PX = 12;
constexpr int NAV_LABEL_MAX_PX = 128;

struct CubeFace {
    const char* name;
    QVector3D position;
    int turnZ, turnY;
    // The faces beyond the top, bottom, left and right strips.
    const char* adjacent[4];
    bool labelTurned;
};

// The adjacent names hold for the square after its turn. On the top face, local up ends at -x and
// local right at -z, so its top strip borders left and its right strip borders back.
const CubeFace CUBE_FACES[] = {
    {"front", {0, 0, 5}, 0, 0, {"top", "bottom", "left", "right"}, false},
    {"back", {0, 0, -5}, 0, 2, {"top", "bottom", "right", "left"}, false},
    {"right", {5, 0, 0}, 0, 1, {"top", "bottom", "front", "back"}, false},
    {"left", {-5, 0, 0}, 0, -1, {"top", "bottom", "back", "front"}, false},
    {"top", {0, 5, 0}, 1, 1, {"left", "right", "front", "back"}, true},
    {"bottom", {0, -5, 0}, -1, 1, {"right", "left", "front", "back"}, true},
};

// Corners run counter-clockwise seen from +z. Pieces are drawn from the front side only, so a
// reversed order would make one vanish from outside.
struct PieceShape {
    float corners[4][2];
    float uvs[4][2];
};
const float C = NAV_CUBE_CENTER_HALF;
const float H = NAV_CUBE_HALF;
// Centre, then the top, bottom, left and right strips.
const PieceShape PIECE_SHAPES[5] = {
    {{{-C, -C}, {C, -C}, {C, C}, {-C, C}}, {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.7f, 0.7f}, {0.3f, 0.7f}}},
    {{{-C, C}, {C, C}, {H, H}, {-H, H}}, {{0.3f, 0.7f}, {0.7f, 0.7f}, {1, 1}, {0, 1}}},
    {{{-H, -H}, {H, -H}, {C, -C}, {-C, -C}}, {{0, 0}, {1, 0}, {0.7f, 0.3f}, {0.3f, 0.3f}}},
    {{{-H, -H}, {-C, -C}, {-C, C}, {-H, H}}, {{0, 0}, {0.3f, 0.3f}, {0.3f, 0.7f}, {0, 1}}},
    {{{C, -C}, {H, -H}, {H, H}, {C, C}}, {{0.7f, 0.3f}, {1, 0}, {1, 1}, {0.7f, 0.7f}}},
};

MeshData pieceMeshData(const PieceShape& shape) {
    MeshData data;
    for (int i = 0; i < 4; ++i) {
        data.positions.insert(data.positions.end(), {shape.corners[i][0], shape.corners[i][1], 0});
        data.normals.insert(data.normals.end(), {0, 0, 1});
        data.uvs.insert(data.uvs.end(), {shape.uvs[i][0], shape.uvs[i][1]});
    }
    data.indices = {0, 1, 2, 0, 2, 3};
    return data;
}

// Four separate segments around the centre square, raised 0.01 above the face so that lines and
// face do not compete for the same depth.
MeshData outlineMeshData() {
    MeshData data;
    const float square[4][2] = {{-C, -C}, {C, -C}, {C, C}, {-C, C}};
    for (int i = 0; i < 4; ++i) {
        const float* a = square[i];
        const float* b = square[(i + 1) % 4];
        data.positions.insert(data.positions.end(),
                              {a[0], a[1], NAV_CUBE_OUTLINE_Z, b[0], b[1], NAV_CUBE_OUTLINE_Z});
    }
    return data;
}

// The product applies the y turn first, then the z turn. For the top face, turnY 1 takes the
// normal from +z to +x, and turnZ 1 takes it on to +y.
QQuaternion faceRotation(int turnZ, int turnY) {
    return QQuaternion::fromAxisAndAngle(0, 0, 1, 90.0f * float(turnZ)) *
           QQuaternion::fromAxisAndAngle(0, 1, 0, 90.0f * float(turnY));
}

// Counts code points rather than UTF-16 units and accepts the main block of Chinese characters,
// 4E00 to 9FFF.
bool isTwoIdeographs(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 2) {
        return false;
    }
    for (uint c : codes) {
        if (c < 0x4E00 || c > 0x9FFF) {
            return false;
        }
    }
    return true;
}

QFont navLabelFont(int px) {
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(px);
    return font;
}

double labelWidthAt(const QString& text, int px) {
    return QFontMetricsF(navLabelFont(px)).horizontalAdvance(text);
}

std::shared_ptr<render::Texture> labelTexture(const std::string& face, bool turned) {
    QImage image = SpaceNavigation::createFaceLabelImage(face);
    if (turned) {
        // A quarter turn clockwise as the picture is seen: the top face then reads
        // upright from the front, with its foot toward the front face.
        image = image.transformed(QTransform().rotate(90));
    }
    auto texture = std::make_shared<render::Texture>(std::move(image));
    // Drawn far smaller than its size, yet crisp: no mipmaps.
    texture->minFilter = render::Filter::Linear;
    texture->magFilter = render::Filter::Linear;
    return texture;
}

}  // namespace

// Places the camera where half the view height at the cube's centre is 10.5 units, a little over
// the cube's edge of 10. A field of view of 90 degrees gives 10.5, one of 45 about 25.35.
float navCubeCameraDistance(float fovDeg) {
    return 10.5f / std::tan(fovDeg / 2 * float(M_PI) / 180);
}

double navCubeLabelMaxWidth(const QString& text) {
    return NAV_CUBE_LABEL_PX * (isTwoIdeographs(text) ? 0.7 : 0.9);
}

// Searches for the largest size that fits: down in twos from 87, up by ones, then back one if the
// climb went over. If 80 is the largest that fits, the sizes run 87, 85, 83, 81, 79, 80, 81 and
// end at 80. The climb stops at 128 for short labels.
int fitNavCubeLabelPx(const QString& text) {
    const double maxWidth = navCubeLabelMaxWidth(text);
    int px = NAV_LABEL_START_PX;
    while (labelWidthAt(text, px) > maxWidth && px > NAV_LABEL_MIN_PX) {
        px -= 2;
    }
    while (labelWidthAt(text, px) < maxWidth && px < NAV_LABEL_MAX_PX) {
        ++px;
    }
    if (labelWidthAt(text, px) > maxWidth) {
        --px;
    }
    return px;
}

QImage SpaceNavigation::createFaceLabelImage(const std::string& face) {
    QImage image(NAV_CUBE_LABEL_PX, NAV_CUBE_LABEL_PX, QImage::Format_RGBA8888);
    image.fill(QColor("#7ECEF4"));
    const QString text = QString::fromStdString(t("navCube.face." + face));
    const int px = fitNavCubeLabelPx(text);
    const QFont font = navLabelFont(px);
    QPainterPath path;
    const QFontMetricsF metrics(font);
    // The rectangle is measured from the baseline, so subtracting its centre below puts the middle
    // of the glyphs, not their baseline, at mid-height.
    const QRectF bounds = metrics.tightBoundingRect(text);
    const double width = metrics.horizontalAdvance(text);
    // Centred, on a middle baseline.
    const QPointF origin(NAV_CUBE_LABEL_PX / 2.0 - width / 2,
                         NAV_CUBE_LABEL_PX / 2.0 - bounds.center().y());
    path.addText(origin, font, text);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen stroke(QColor("#FFFFFF"), std::max(2.0, std::floor(px * 0.15)));
    stroke.setJoinStyle(Qt::RoundJoin);
    stroke.setMiterLimit(2);
    // The stroke goes first because half of it lies inside the letters, where the fill then covers
    // it. At 80 px the pen is 12 wide and a rim of 6 stays visible.
    painter.strokePath(path, stroke);
    painter.fillPath(path, QColor("#14365C"));
    return image;
}

SpaceNavigation::SpaceNavigation()
    : _perspCamera(NAV_CUBE_FOV, 1, 0.1f, 1000), _orthoCamera(-10, 10, 10, -10, 0.1f, 1000) {
    initCameras();
    buildCubeMeshes();
    _onLanguageChanged =
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { rebuildFaceLabels(); });
}

SpaceNavigation::~SpaceNavigation() {
    dispose();
}

render::Camera& SpaceNavigation::camera() {
    if (_isOrthoMode) {
        return _orthoCamera;
    }
    return _perspCamera;
}

// Both cameras start at the same spot, right, above and behind, so either mode has a usable view
// before followMainCamera() or SetViewMode() moves its camera.
void SpaceNavigation::initCameras() {
    const QVector3D at = QVector3D(2, 1, -1).normalized() * navCubeCameraDistance(_currentFov);
    for (render::Camera* camera : {static_cast<render::Camera*>(&_perspCamera),
                                   static_cast<render::Camera*>(&_orthoCamera)}) {
        camera->position = at;
        camera->lookAt(QVector3D());
        camera->updateProjectionMatrix();
        camera->updateWorldMatrix();
    }
}

// Makes 30 pieces, five per face, and a hidden outline for each face. The scene holds the
// drawables, while _pieces, _facePieces and _edgeLines keep raw pointers to them, so scene and
// maps must change together. Calling dispose() first keeps a second call from doubling the cube.
void SpaceNavigation::buildCubeMeshes() {
    dispose();
    for (const CubeFace& face : CUBE_FACES) {
        const QQuaternion rotation = faceRotation(face.turnZ, face.turnY);
        auto texture = labelTexture(face.name, face.labelTurned);
        for (int i = 0; i < 5; ++i) {
            // Each piece has its own material so that hover can change one strip's opacity; the
            // texture is shared across the face.
            auto material = std::make_shared<render::Material>(render::Shading::Unlit);
            material->map = texture;
            material->transparent = true;
            material->opacity = NAV_CUBE_OPACITY;
            material->side = render::Side::Front;
            auto mesh = render::makeMesh(
                std::make_shared<render::Geometry>(pieceMeshData(PIECE_SHAPES[i])), material);
            mesh->position = face.position;
            mesh->quaternion = rotation;
            mesh->updateWorldMatrix();
            // mainFace is the face the piece lies on, targetFace the one it leads to: the same
            // face for the centre, the bordering one for a strip.
            Piece piece{face.name, i == 0 ? face.name : face.adjacent[i - 1], i == 0};
            _pieces.emplace(mesh.get(), piece);
            _facePieces[face.name].push_back(mesh.get());
            _scene.add(mesh);
        }
        auto lineMaterial = std::make_shared<render::Material>(render::Shading::Unlit);
        lineMaterial->transparent = true;
        lineMaterial->opacity = NAV_CUBE_OUTLINE_OPACITY;
        auto outline = render::makeLineSegments(
            std::make_shared<render::Geometry>(outlineMeshData()), lineMaterial);
        outline->position = face.position;
        outline->quaternion = rotation;
        outline->visible = false;
        outline->updateWorldMatrix();
        _edgeLines[face.name] = outline.get();
        _scene.add(outline);
    }
}

// Resources are released while the scene still holds the nodes, since removal may destroy them.
// The maps and hover pointers are cleared as well, because they would dangle. A second call finds
// nothing left to do.
void SpaceNavigation::dispose() {
    for (const auto& child : _scene.children()) {
        render::disposeSubtree(*child);
    }
    while (!_scene.children().empty()) {
        _scene.remove(_scene.children().back().get());
    }
    _edgeLines.clear();
    _facePieces.clear();
    _pieces.clear();
    _hoveredMesh = nullptr;
    _hoveredFaceMeshes.clear();
}

void SpaceNavigation::rebuildFaceLabels() {
    for (const CubeFace& face : CUBE_FACES) {
        const auto it = _facePieces.find(face.name);
        if (it == _facePieces.end() || it->second.empty()) {
            continue;
        }
        // All five pieces share this texture, so it is disposed after the last of them has
        // switched to the new one.
        std::shared_ptr<render::Texture> old = it->second.front()->materials.front()->map;
        auto texture = labelTexture(face.name, face.labelTurned);
        for (render::Drawable* piece : it->second) {
            piece->materials.front()->map = texture;
        }
        if (old) {
            old->dispose();
        }
    }
}

const SpaceNavigation::Piece* SpaceNavigation::hitPiece(QVector2D ndc, render::Drawable** mesh) {
    render::Camera& cam = camera();
    cam.updateWorldMatrix();
    _raycaster.setFromCamera(ndc, cam);
    std::vector<render::Node*> candidates;
    // Only the pieces are tested, so an outline cannot catch the pointer.
    for (const auto& [node, piece] : _pieces) {
        candidates.push_back(const_cast<render::Node*>(node));
    }
    const std::vector<render::Intersection> hits = _raycaster.intersectObjects(candidates, false);
    if (hits.empty()) {
        return nullptr;
    }
    const auto it = _pieces.find(hits.front().object);
    if (it == _pieces.end()) {
        return nullptr;
    }
    if (mesh) {
        *mesh = static_cast<render::Drawable*>(hits.front().object);
    }
    return &it->second;
}

// In perspective, a click anywhere on a face picks that face. In orthographic mode the centre
// gives nothing, and a strip gives its neighbour: on the front face, the left strip gives left.
std::optional<std::string> SpaceNavigation::CheckFaceClick(QVector2D ndc) {
    const Piece* piece = hitPiece(ndc, nullptr);
    if (!piece) {
        return std::nullopt;
    }
    if (!_isOrthoMode) {
        return piece->mainFace;
    }
    if (piece->isCenter) {
        return std::nullopt;
    }
    return piece->targetFace;
}

void SpaceNavigation::setOpacity(render::Drawable* mesh, float opacity) {
    if (mesh) {
        mesh->materials.front()->opacity = opacity;
    }
}

std::vector<render::Drawable*> SpaceNavigation::piecesOf(const std::string& face) const {
    const auto it = _facePieces.find(face);
    return it == _facePieces.end() ? std::vector<render::Drawable*>{} : it->second;
}

// Restores what the last call lit before lighting anything new. Orthographic mode lights one
// strip, kept in _hoveredMesh; perspective lights all five pieces of a face, kept in
// _hoveredFaceMeshes.
void SpaceNavigation::UpdateHover(QVector2D ndc) {
    render::Drawable* mesh = nullptr;
    const Piece* piece = hitPiece(ndc, &mesh);
    if (_isOrthoMode) {
        setOpacity(_hoveredMesh, NAV_CUBE_OPACITY);
    } else {
        for (render::Drawable* m : _hoveredFaceMeshes) {
            setOpacity(m, NAV_CUBE_OPACITY);
        }
        _hoveredFaceMeshes.clear();
    }
    if (!piece) {
        _hoveredMesh = nullptr;
        return;
    }
    if (_isOrthoMode) {
        if (piece->isCenter) {
            _hoveredMesh = nullptr;
            return;
        }
        setOpacity(mesh, NAV_CUBE_HOVER_OPACITY);
        _hoveredMesh = mesh;
        return;
    }
    for (render::Drawable* m : piecesOf(piece->mainFace)) {
        setOpacity(m, NAV_CUBE_HOVER_OPACITY);
        _hoveredFaceMeshes.push_back(m);
    }
    _hoveredMesh = mesh;
}

void SpaceNavigation::ClearHover() {
    setOpacity(_hoveredMesh, NAV_CUBE_OPACITY);
    for (render::Drawable* m : _hoveredFaceMeshes) {
        setOpacity(m, NAV_CUBE_OPACITY);
    }
    _hoveredMesh = nullptr;
    _hoveredFaceMeshes.clear();
}

void SpaceNavigation::SetViewMode(bool orthographic, const std::string& face) {
    _isOrthoMode = orthographic;
    // With an empty face the camera stays where it is, and no outline shows because no name
    // matches.
    if (orthographic && !face.empty()) {
        _orthoCamera.position = cameraPositionForFace(face, navCubeCameraDistance(_currentFov));
        // Seen from above, -z is at the top of the screen (+z from below), +x to the right.
        const QVector3D up = face == "top"      ? QVector3D(0, 0, -1)
                             : face == "bottom" ? QVector3D(0, 0, 1)
                                                : QVector3D(0, 1, 0);
        _orthoCamera.lookAt(QVector3D(), up);
        _orthoCamera.updateProjectionMatrix();
        _orthoCamera.updateWorldMatrix();
    }
    for (const auto& [name, outline] : _edgeLines) {
        outline->visible = orthographic && name == face;
    }
    // The modes track their lit pieces in different members and UpdateHover() restores those of
    // the current mode, so both are reset on a switch.
    ClearHover();
}

// Takes over the direction of the main view but not its distance, so zooming leaves the cube's
// size alone. A main camera 50 units along +z from its target puts this one on +z at the cube's
// own distance.
void SpaceNavigation::followMainCamera(const QVector3D& mainCameraPosition,
                                       const QVector3D& orbitTarget) {
    const QVector3D d = mainCameraPosition - orbitTarget;
    // The limit is a squared length: closer than 0.001 units there is no usable direction, and the
    // last view stays.
    if (d.lengthSquared() < 1e-6f) {
        return;
    }
    render::Camera& cam = camera();
    cam.position = d.normalized() * navCubeCameraDistance(_currentFov);
    cam.lookAt(QVector3D());
    cam.updateProjectionMatrix();
    cam.updateWorldMatrix();
}

// Top and bottom sit 0.001 off the y axis, so the view is not exactly parallel to a +y up vector.
// An unknown name gives the origin.
QVector3D SpaceNavigation::cameraPositionForFace(const std::string& face, float distance) {
    if (face == "front") return {0, 0, distance};
    if (face == "back") return {0, 0, -distance};
    if (face == "right") return {distance, 0, 0};
    if (face == "left") return {-distance, 0, 0};
    if (face == "top") return {0, distance, 0.001f};
    if (face == "bottom") return {0, -distance, 0.001f};
    return {};
}

// Piece 0 is the centre, 1 to 4 the top, bottom, left and right strips, in the order
// buildCubeMeshes() adds them. An unknown face or index gives 0.
float SpaceNavigation::pieceOpacity(const std::string& face, int piece) const {
    const std::vector<render::Drawable*> pieces = piecesOf(face);
    return piece >= 0 && piece < int(pieces.size()) ? pieces[std::size_t(piece)]->materials.front()->opacity
                                                    : 0;
}

bool SpaceNavigation::isOutlineVisible(const std::string& face) const {
    const auto it = _edgeLines.find(face);
    return it != _edgeLines.end() && it->second->visible;
}

}  // namespace tevro::manipulators
