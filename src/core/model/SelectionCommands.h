// The commands that act on the current selection as a whole: grouping, placing
// on the floor and dropping, aligning and distributing, equal lengths, merging
// solids and taking them apart, painting, and the parts diagram. Each is one
// undo step of the object store; a refusal is a toast (or silence) and opens none.
#pragma once

#include "core/geometry/BoundingBox.h"
#include "core/geometry/solidBooleans.h"
#include "core/model/ObjectStore.h"
#include "core/model/alignOffsets.h"
#include "core/model/isPartsFigureTarget.h"
#include "core/model/layoutPartsFigureRow.h"
#include "core/model/worldBoxOf.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

class EditorStore;
class LayerStore;
class SceneSink;

inline constexpr double NO_MOVE_TOLERANCE = 1e-6;
inline constexpr double PARTS_FIGURE_GAP = 0.005;
inline constexpr double MIN_ALIGN_LENGTH = 0.001;

struct PaintOptions {
    // The caller brackets several paints in one step of its own (a paint stroke).
    bool deferHistory = false;
};

// A yes-or-no question for the user; the answer may come later, exactly once.
struct Question {
    std::string title;
    std::string message;
};
using AskQuestion = std::function<void(const Question&, std::function<void(bool)> answer)>;

// What alignment, distribution and the parts diagram move as one: an ungrouped
// object alone, or the objects of one group. The box is in world space.
struct SelectionBucket {
    std::vector<std::string> ids;
    BoundingBox box;
};

class SelectionCommands {
  public:
    SelectionCommands(ObjectStore& objects, LayerStore& layers, EditorStore& editor,
                      SceneSink& scene);

    // Asked before grouping moves objects out of their folders; unset means yes.
    AskQuestion onConfirm;

    void groupSelected();
    void ungroupSelected();
    void placeOnFloor();
    void dropOnFloor();
    void alignSelected(AlignAxis axis, AlignMode mode);
    void distributeSelected(AlignAxis axis);
    // The lengths (size z) of the selected objects that can be made equally long.
    std::vector<double> getAlignLengthCandidates() const;
    // Those objects get the length, each keeping its local -z end where it is.
    void alignLengthSelected(double length);
    void mergeSelected(BooleanOperation operation);
    void unmergeSelected();
    // A paint id of none erases the paint.
    void applyPaintToObjects(const std::vector<std::string>& ids,
                             const std::optional<std::string>& paintId, PaintOptions options = {});
    void applyPaintToSelected(const std::optional<std::string>& paintId);
    void applyPaintToObject(std::string id, const std::optional<std::string>& paintId,
                            PaintOptions options = {});
    // `face` is one of "+X" ... "-Z"; parts without named faces are painted whole.
    // The id is taken by value: painting replaces the model a reference may point into.
    void applyPaintToFace(std::string id, std::string_view face,
                          const std::optional<std::string>& paintId, PaintOptions options = {});
    void copyForPartsFigure();

    // How far the objects may fall onto the floor or the visible parts below
    // (negative: they must rise); 0 when nothing of them can fall.
    double dropDistanceFor(const std::vector<std::string>& ids) const;

    // The selected objects as buckets, in the order of their first member.
    std::vector<SelectionBucket> bucketsOf(const std::vector<std::string>& ids) const;

  private:
    // An animation's progress, shared by its frames and by whoever closes its step
    // early: then every object jumps to its end and later frames write nothing.
    struct Motion {
        std::vector<std::string> ids;
        std::vector<Vec3> applied;                // per object, the offset reached so far
        std::vector<Vec3> total;                  // per object, the offset at the end
        std::vector<std::array<Vec3, 3>> phases;  // parts diagram: down, gather, spread
        bool finished = false;
    };

    std::vector<std::string> existingSelection() const;
    void groupInto(const std::vector<std::string>& ids, int layerId);
    // Moves the object and its mesh by the offset, inside the caller's step.
    void moveBy(const std::string& id, const Vec3& offset);
    void moveBucketAlong(const SelectionBucket& bucket, AlignAxis axis, double offset);
    // Opens a step and lifts (or lowers) the objects by `offset`, animated.
    void animateVerticalOffset(const std::vector<std::string>& ids, double offset);
    // Every object of the motion at `t` of the phase, the earlier phases done.
    void reachPartsFigurePhase(Motion& motion, std::size_t phase, double t);
    void playPartsFigurePhase(const std::shared_ptr<Motion>& motion, std::size_t phase);

    ObjectStore& _objects;
    LayerStore& _layers;
    EditorStore& _editor;
    SceneSink& _scene;
};

}  // namespace tevro
