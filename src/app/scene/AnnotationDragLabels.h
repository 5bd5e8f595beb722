// The live value labels of a drag on an annotation: while a dimension's length
// arrow is dragged in the scale tool its value text hides and a boxed label at
// the text anchor shows the length as it changes; while a protractor's angle
// handle is dragged, the same for its angle. At the release the texts come
// back (the dimensions rebuilt in full with their new values).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/AnchoredLabel.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/SceneStores.h"
#include "core/model/EditorStore.h"

namespace tevro {
class DimensionModel;
}  // namespace tevro

namespace tevro::scene {

// A dimension's symbol and its length, one decimal, trailing zeros dropped.
std::string formatDimensionLabel(const DimensionModel& model);
// The angle with one decimal and a degree sign.
std::string formatProtractorAngleLabel(double degrees);
// White at 0.9 with a 1 px grey border, 14 px text.
manipulators::AnchoredLabelStyle dragLabelStyle();

// What the press of a drag knows.
struct AnnotationDragStart {
    ToolMode tool = ToolMode::Move;
    std::vector<std::string> selectedIds;
    std::optional<std::string> primaryId;
    bool lengthArrow = false;      // a resize arrow along the local z is dragged
    bool protractorAngle = false;  // the protractor's angle handle is dragged
};

class AnnotationDragLabels {
  public:
    AnnotationDragLabels(MeshRegistry& meshes, const SceneStores& stores)
        : _meshes(meshes), _stores(stores) {}

    void begin(const AnnotationDragStart& start);
    // After every resize or angle step: the text and the place again.
    void update();
    void end();

    // The labels to show (at most one).
    std::vector<manipulators::AnchoredLabel> labels() const;

  private:
    void hideTexts(const std::string& id, const char* groupRole, bool hidden);
    std::optional<manipulators::AnchoredLabel> labelFor(const std::string& id) const;

    MeshRegistry& _meshes;
    const SceneStores& _stores;
    std::vector<std::string> _hiddenDimensionTextIds;
    std::optional<std::string> _protractorId;
    std::optional<std::string> _labelledId;
    std::optional<manipulators::AnchoredLabel> _label;
};

}  // namespace tevro::scene
