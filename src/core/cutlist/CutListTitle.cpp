// A section title: the text starts at the title's place and runs to the right.
#include "core/cutlist/CutListTitle.h"

#include "core/cutlist/CutListParts.h"

namespace tevro {
namespace {

constexpr double TITLE_SCALE = 0.0075;

}  // namespace

CutListTitle::CutListTitle() {
    Type = CutListItemKind::TitleLine;
    _textObject.Mesh().name = "CutListTitle.text";
}

void CutListTitle::SetText(const std::string& text) {
    _text = text;
    _drawing.invalidate();
    _textObject.CreateText(text, CUT_LIST_TEXT_COLOR, "JP");
    DrawingPart& mesh = _textObject.Mesh();
    mesh.quaternion = cutListTextQuaternion();
    mesh.scale = {TITLE_SCALE, TITLE_SCALE, TITLE_SCALE};
    ItemSize = {0, CUT_LIST_TITLE_HEIGHT};
}

void CutListTitle::SetLocation(const Vec3& location) {
    Location = {location.x, location.y, location.z};
}

SceneObject CutListTitle::Objects() const {
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.position = {Location.x, Location.y, Location.z};
    if (!_textObject.Mesh().geometry.positions.empty()) {
        SceneObject text = drawingSceneObject(_textObject.Mesh());
        // Half the text's width to the right (layout -z), so it begins here, and
        // half the row down, so it sits in its row.
        const double width = _textObject.MeshSize(TITLE_SCALE / DrawingText::SIZE_RANGE_CUTLIST).width;
        text.position = {CUT_LIST_TITLE_HEIGHT / 2, 0, -width / 2};
        group.children.push_back(std::move(text));
    }
    return group;
}

CutListItemDrawing CutListTitle::Drawing() const {
    SceneObject& group = _drawing.get([this] { return Objects(); });
    group.position = {Location.x, Location.y, Location.z};
    return {&group, _drawing.serial()};
}

}  // namespace tevro
