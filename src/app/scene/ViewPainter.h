// The 3D view as a paint canvas while the paint panel is open: the cursors,
// strokes as one undo step, the click per scope (the pick fills the tool),
// the rectangle paint of whole parts, and the hover and rectangle previews
// that swap temporary materials onto the drawn meshes and put them back.
#pragma once

#include <QCursor>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/pickOrdering.h"
#include "app/render/Material.h"
#include "app/render/Raycaster.h"
#include "core/geometry/paintedMaterial.h"

namespace tevro {
class BaseModel;
}

namespace tevro::render {
class Drawable;
}

namespace tevro::scene {

class SceneController;
struct ScreenRect;

// What the view needs of a paint the lookup found.
struct ViewPaint {
    PaintLook look;
    std::string name;
    std::string maker;
};
using ViewPaintLookup = std::function<std::optional<ViewPaint>(const std::string& paintId)>;
// The program's own lookup: the paint source's shelf, then the project's copies.
std::optional<ViewPaint> programViewPaint(const std::string& paintId);

class ViewPainter {
  public:
    explicit ViewPainter(SceneController& scene) : _scene(scene) {}
    ~ViewPainter();
    ViewPainter(const ViewPainter&) = delete;
    ViewPainter& operator=(const ViewPainter&) = delete;

    // The paints the document can name (the shelf, then the project's copies);
    // when it finds none, the previews show the unpainted look.
    ViewPaintLookup resolvePaint = programViewPaint;

    // The left panel shows the paint tab unfolded.
    bool isPaintPanelOpen() const;
    // The panel is open and a tool is loaded, or the scope is "pick".
    bool isInPaintMode() const;
    // None while the panel is closed or no tool is loaded (outside "pick").
    std::optional<QCursor> resolvePaintCursor() const;
    bool isPaintableObject(const std::string& id) const;

    // Strokes (canvas pixels). beginPaintStroke is true when the press began one.
    bool beginPaintStroke(QPointF canvasPx);
    void continuePaintStroke(QPointF canvasPx);
    bool endPaintStroke();
    bool isStrokeActive() const { return _paintDragActive; }

    std::optional<manipulators::PickCandidate> resolvePaintCandidateAt(QPointF canvasPx);
    std::optional<manipulators::PickCandidate> firstPaintableCandidate(
        const std::vector<manipulators::PickCandidate>& candidates) const;
    // The target key applied (or skipped as the same), none when nothing applies.
    std::optional<std::string> applyPaintToCandidate(
        const manipulators::PickCandidate& candidate, bool deferHistory = false,
        const std::optional<std::string>& skipIfSameAs = std::nullopt);
    static std::optional<std::string> intersectionToFaceKey(const render::Intersection& hit);
    // True when the click was taken (always while the panel is open).
    bool tryHandlePaintModeClick(const std::vector<manipulators::PickCandidate>& candidates);

    // The rectangle paint, canvas pixels.
    std::vector<std::string> collectAreaPaintTargets(const ScreenRect& rect, double width,
                                                     double height);
    void performAreaPaint(const ScreenRect& rect, double width, double height);
    void updateAreaPaintPreview(const ScreenRect& rect, double width, double height);
    void clearAreaPaintPreview();

    // The hover preview from the pointer in device coordinates.
    void updatePaintHoverHighlight(QPointF ndc);
    void clearPaintHoverHighlight();

    // A painted copy of a standard material, null for any other kind.
    static std::shared_ptr<render::Material> cloneMaterialAsPainted(
        const render::Material& material, const PaintLook* paint, ColorRgb baseColor);

  private:
    struct HoverPreview {
        std::shared_ptr<render::Drawable> mesh;
        std::size_t materialIndex = 0;
        bool face = false;
        std::shared_ptr<render::Material> original;
        std::shared_ptr<render::Material> temp;
    };
    struct AreaPreview {
        std::string id;
        std::shared_ptr<render::Drawable> mesh;
        std::vector<std::shared_ptr<render::Material>> original;
        std::vector<std::shared_ptr<render::Material>> temp;
    };

    // Swaps painted copies onto every shown mesh of the part.
    void previewWhole(const std::string& id, const BaseModel* model, const PaintLook* paint);
    void restore(AreaPreview& entry);
    // The tool's paint for the previews; none for the eraser or an unknown id.
    std::optional<ViewPaint> toolPaint() const;
    ColorRgb baseColorOf(const std::string& id) const;
    std::optional<std::string> toolPaintId() const;

    SceneController& _scene;
    std::optional<HoverPreview> _paintHover;
    bool _paintDragActive = false;
    std::optional<std::string> _paintDragLastKey;
    std::vector<AreaPreview> _paintAreaPreview;
    std::optional<std::string> _paintAreaPreviewKey;
    bool _dying = false;
};

}  // namespace tevro::scene
