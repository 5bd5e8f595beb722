// The facade's side of the edge tool: edge picks of the view handed to the
// edge-cut editor, and what the view asks of its hover.
#include "app/manipulators/Manipulator.h"

namespace tevro::manipulators {

void Manipulator::selectEdge(int edge, const EdgeCut* cut, bool additive) {
    _edge.selectEdgeByIndex(edge, cut, additive);
}

void Manipulator::selectEdges(const std::vector<int>& edges, bool additive,
                              const std::vector<int>& preferred) {
    _edge.selectEdgesByIndices(edges, additive, preferred);
}

void Manipulator::addEdgeRemoteEdges(const std::string& objectId, const std::vector<int>& edges,
                                     const Vec3& size, const Vec3& position,
                                     const Quat& quaternion) {
    _edge.addRemoteEdges(objectId, edges, size, position, quaternion);
}

void Manipulator::toggleEdgeRemoteEdge(const std::string& objectId, int edge, const Vec3& size,
                                       const Vec3& position, const Quat& quaternion) {
    _edge.toggleRemoteEdge(objectId, edge, size, position, quaternion);
}

void Manipulator::clearEdgeRemoteSelections() {
    _edge.clearRemoteSelections();
}

// The slant editor is asked first, then the round one, then the box one. The first that is shown
// gives the final answer: when its cone is not hovered, the result is empty and the others are not
// tried.
std::optional<EdgeCone> Manipulator::activeEdgeHoveredCone() const {
    if (_slant.isShown()) {
        return _slant.hoveredCone();
    }
    if (_roundEdge.isShown()) {
        return _roundEdge.hoveredCone();
    }
    return _edge.isShown() ? _edge.hoveredCone() : std::nullopt;
}

// A hovered cone wins over the edge under it, so the two hover states are never reported together.
// A negative index means that no edge is hovered.
bool Manipulator::isHoveringEdgePick() const {
    return _edge.isShown() && !_edge.hoveredCone() && _edge.hoveredEdge() >= 0;
}

// Goes by the chosen editor kind, not by which editor is shown. Outside the edge tool it returns
// false and no editor sees the character.
bool Manipulator::beginEdgeValueInputWithChar(const QString& character) {
    if (_currentMode != ToolMode::Edge) {
        return false;
    }
    switch (_edgeEditor) {
        case EdgeEditorKind::Round: return _roundEdge.beginHoveredValueInputWithChar(character);
        case EdgeEditorKind::Slant: return _slant.beginHoveredValueInputWithChar(character);
        case EdgeEditorKind::Box: break;
    }
    return _edge.beginHoveredValueInputWithChar(character);
}

void Manipulator::setEdgeEditor(EdgeEditorKind kind) {
    // Choosing the current kind again must not hide an editor that is in use.
    if (kind == _edgeEditor) {
        return;
    }
    // The editor being left goes; the other shows on the next attach.
    _edge.hide();
    _roundEdge.hide();
    _slant.hide();
    _edgeEditor = kind;
}

void Manipulator::useSlantCutEditor(std::string_view crossSection) {
    // A change of section within the slant kind has to hide the editor here, because
    // setEdgeEditor() returns early when the kind stays the same. With an unchanged section the
    // editor stays as it is.
    if (_edgeEditor == EdgeEditorKind::Slant && _slantSection != crossSection) {
        _slant.hide();
    }
    _slantSection = std::string(crossSection);
    setEdgeEditor(EdgeEditorKind::Slant);
}

}  // namespace tevro::manipulators
