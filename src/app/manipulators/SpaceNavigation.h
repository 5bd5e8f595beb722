// The navigation cube in the corner of the 3D view: a labelled cube in a scene
// of its own that turns with the main camera. In the perspective view a click
// on a face picks that face; while the view is locked to a face the cube shows
// it head on, and a click on one of its border strips picks the neighbour.
#pragma once

#include <QImage>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "app/render/Scene.h"
#include "core/base/Subscription.h"

namespace tevro::render {
class Drawable;
class Texture;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float NAV_CUBE_FOV = 20;
inline constexpr int NAV_CUBE_VIEWPORT_PX = 150;
inline constexpr int NAV_CUBE_LABEL_PX = 256;
inline constexpr float NAV_CUBE_OPACITY = 0.5f;
inline constexpr float NAV_CUBE_HOVER_OPACITY = 0.8f;

// 10.5 / tan(fov / 2): a sphere of radius 10.5 just fills the view height.
float navCubeCameraDistance(float fovDeg);

// The label's font size in pixels: as large as fits within 70 % of the label
// width for two CJK ideographs, 90 % for any other text.
int fitNavCubeLabelPx(const QString& text);
double navCubeLabelMaxWidth(const QString& text);

class SpaceNavigation {
  public:
    SpaceNavigation();
    ~SpaceNavigation();
    SpaceNavigation(const SpaceNavigation&) = delete;
    SpaceNavigation& operator=(const SpaceNavigation&) = delete;

    render::Camera& camera();
    render::Scene& scene() { return _scene; }

    void initCameras();
    void buildCubeMeshes();
    void dispose();
    // The face's label picture (turned for top and bottom is left to the caller).
    static QImage createFaceLabelImage(const std::string& face);
    void rebuildFaceLabels();

    // Points in the cube's normalized device coordinates.
    std::optional<std::string> CheckFaceClick(QVector2D ndc);
    void UpdateHover(QVector2D ndc);
    void ClearHover();
    void SetViewMode(bool orthographic, const std::string& face = "");
    void followMainCamera(const QVector3D& mainCameraPosition, const QVector3D& orbitTarget);
    static QVector3D cameraPositionForFace(const std::string& face, float distance);

    bool isOrthoMode() const { return _isOrthoMode; }
    // For the view and tests: the opacity of a face's piece (0 centre, 1..4
    // the top, bottom, left and right strips) and whether its outline shows.
    float pieceOpacity(const std::string& face, int piece) const;
    bool isOutlineVisible(const std::string& face) const;

  private:
    struct Piece {
        std::string mainFace;
        std::string targetFace;
        bool isCenter = false;
    };
    void setOpacity(render::Drawable* mesh, float opacity);
    const Piece* hitPiece(QVector2D ndc, render::Drawable** mesh);
    std::vector<render::Drawable*> piecesOf(const std::string& face) const;

    render::Scene _scene;
    render::PerspectiveCamera _perspCamera;
    float _currentFov = NAV_CUBE_FOV;
    render::OrthographicCamera _orthoCamera;
    render::Raycaster _raycaster;
    render::Drawable* _hoveredMesh = nullptr;
    std::vector<render::Drawable*> _hoveredFaceMeshes;
    std::map<std::string, render::Drawable*> _edgeLines;
    bool _isOrthoMode = false;
    Subscription _onLanguageChanged;
    // The five pieces of each face in build order, and what each stands for.
    std::map<std::string, std::vector<render::Drawable*>> _facePieces;
    std::map<const render::Node*, Piece> _pieces;
};

}  // namespace tevro::manipulators
