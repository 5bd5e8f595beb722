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

std::optional<EdgeCone> Manipulator::activeEdgeHoveredCone() const {
    if (_roundEdge.isShown()) {
        return _roundEdge.hoveredCone();
    }
    return _edge.isShown() ? _edge.hoveredCone() : std::nullopt;
}

bool Manipulator::isHoveringEdgePick() const {
    return _edge.isShown() && !_edge.hoveredCone() && _edge.hoveredEdge() >= 0;
}

bool Manipulator::beginEdgeValueInputWithChar(const QString& character) {
    if (_currentMode != ToolMode::Edge) {
        return false;
    }
    return _useRoundEdge ? _roundEdge.beginHoveredValueInputWithChar(character)
                         : _edge.beginHoveredValueInputWithChar(character);
}

void Manipulator::setUseRoundEdge(bool use) {
    if (use == _useRoundEdge) {
        return;
    }
    // The editor being left goes; the other shows on the next attach.
    if (use) {
        _edge.hide();
    } else {
        _roundEdge.hide();
    }
    _useRoundEdge = use;
}

}  // namespace tevro::manipulators
