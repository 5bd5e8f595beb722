// Shows what the pointer is over: a vertex dot, a highlighted edge (a whole end
// circle for cylinders and round boards), a rectangle around an annotation, the
// hovered glow of a part and its group, and the colour of a comment handle.
// It also draws edge segments for the edge tool and the area-selection preview.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/snapping.h"
#include "app/render/Drawable.h"

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::manipulators {

inline constexpr std::uint32_t HOVER_MARK_COLOR = 0xFFCC00;
inline constexpr float HOVER_VERTEX_SIZE_PX = 14;
inline constexpr float HOVER_EDGE_WIDTH_PX = 4;
inline constexpr int HOVER_RENDER_ORDER = 999;
inline constexpr int END_CIRCLE_SEGMENTS = 64;

using WorldSegment = std::pair<Vec3, Vec3>;

// What the hover marks read of the document: a model by object id (null when
// there is none) and the ids of a non-zero group in document order.
struct HoverDocument {
    std::function<BaseModel*(const std::string&)> model;
    std::function<std::vector<std::string>(int groupId)> groupMembers;
};

// The 64 segments of a cylinder's end circle nearest the point, or none when its
// radius or length is not positive.
std::optional<std::vector<WorldSegment>> buildCircularEdgePositions(const Vec3& point,
                                                                    const BaseModel& model,
                                                                    const SceneObject& mesh);

class HoverRenderer {
  public:
    // `dot` rounds the vertex marker; without it it is square.
    HoverRenderer(render::Node& scene, HoverDocument document,
                  std::shared_ptr<render::Texture> dot = nullptr);
    ~HoverRenderer();
    HoverRenderer(const HoverRenderer&) = delete;
    HoverRenderer& operator=(const HoverRenderer&) = delete;

    void clearFaceHover();
    void setAnnotationHandleHover(render::Node* handle);
    // `meshes` gives the registered mesh of an object id (null when none).
    void update(const HoverTarget* target,
                const std::function<const SceneObject*(const std::string&)>& meshes);
    void showEdgeSegmentsWorld(const std::vector<WorldSegment>& segments);
    void hide();
    void dispose();

    const std::vector<std::string>& hoveredObjectIds() const { return _hoveredObjectIds; }
    const render::Drawable& vertexMarker() const { return *_vertexMarker; }
    const render::Drawable& edgeLine() const { return *_edgeLine; }
    const render::Drawable& annotationRect() const { return *_annotationRect; }
    int edgeLineSegmentCount() const { return _edgeLineSegmentCount; }

  private:
    void setEdgeLinePositions(const std::vector<WorldSegment>& segments);
    void setFaceHover(std::vector<std::string> ids);

    HoverDocument _document;
    std::shared_ptr<render::Drawable> _vertexMarker;
    std::shared_ptr<render::Drawable> _edgeLine;
    std::shared_ptr<render::Drawable> _annotationRect;
    int _edgeLineSegmentCount = 1;
    std::vector<std::string> _hoveredObjectIds;
    render::Node* _hoveredHandle = nullptr;
    std::optional<QVector3D> _hoveredHandleSnapshot;
};

}  // namespace tevro::manipulators
