// Commands on the selection as a whole: its buckets, moving, dropping onto the
// floor, aligning, distributing and equal lengths. Grouping and merging, painting
// and the parts diagram have files of their own.
#include "core/model/SelectionCommands.h"

#include "core/geometry/dropTest.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/SceneSink.h"
#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>

namespace tevro {

namespace {

// Moves, drops, aligns, distributes and lengthens the selected objects, keeping records and meshes
// in step. Aligning and distributing gather the ids into buckets first, so that a group shifts as
// one, and then move each bucket through moveBy. The two floor commands only work out a distance
// and leave the movement to animateVerticalOffset. Edits run between saveSnapshot and
// commitPendingSnapshot, and the checks that can refuse a command come before the snapshot, so a
// refusal opens no step.
bool isZero(const Vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// An ungrouped object qualifies when its resize handles include the one at +z. The list of
// candidate lengths and the command itself share this test, so both cover the same objects.
bool isLengthCandidate(const BaseModel& model) {
    return model.record().groupId == 0 && model.getResizeHandleConfig().visibleHandles.zPlus;
}

}  // namespace

SelectionCommands::SelectionCommands(ObjectStore& objects, LayerStore& layers, EditorStore& editor,
                                     SceneSink& scene)
    : _objects(objects), _layers(layers), _editor(editor), _scene(scene) {}

// Keeps the selection's order and drops ids the store cannot find, so callers may dereference
// findObject for these ids without a null check as long as nothing is removed in between.
std::vector<std::string> SelectionCommands::existingSelection() const {
    std::vector<std::string> ids;
    for (const std::string& id : _editor.state().selectedObjectIds) {
        if (_objects.findObject(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Ungrouped objects each open a bucket, while groupBucket remembers which bucket a group already
// has. Ids a, b, c, d with groups 0, 7, 0, 7 give {a}, {b, d}, {c}. Ids without a model are left
// out.
std::vector<SelectionBucket> SelectionCommands::bucketsOf(
    const std::vector<std::string>& ids) const {
    std::vector<SelectionBucket> buckets;
    std::map<int, std::size_t> groupBucket;
    for (const std::string& id : ids) {
        const BaseModel* model = _objects.findObject(id);
        if (!model) {
            continue;
        }
        const int group = model->record().groupId;
        // The size before appending is the index the next new bucket will get.
        std::size_t index = buckets.size();
        if (group != 0) {
            const auto [it, added] = groupBucket.try_emplace(group, buckets.size());
            index = it->second;
            if (added) {
                buckets.emplace_back();
            }
        } else {
            buckets.emplace_back();
        }
        SelectionBucket& bucket = buckets[index];
        bucket.ids.push_back(id);
        if (SceneObject* mesh = _scene.getMesh(id)) {
            bucket.box.unite(worldBoxOf(*mesh));
        } else {
            // An object without a mesh counts as a single point, so it still gives its bucket a
            // place to align by.
            const Vec3& p = model->record().position;
            bucket.box.expandByPoint({p.x, p.y, p.z});
        }
    }
    return buckets;
}

// --- moving ------------------------------------------------------------------

void SelectionCommands::moveBy(const std::string& id, const Vec3& offset) {
    const BaseModel* model = _objects.findObject(id);
    if (!model || isZero(offset)) {
        return;
    }
    const Vec3 position = model->record().position + offset;
    _objects.edit(id, [&](ObjectRecord& r) { r.position = position; });
    // A move changes no geometry, so shifting the mesh by the same offset is enough and no rebuild
    // is needed.
    if (SceneObject* mesh = _scene.getMesh(id)) {
        mesh->position = mesh->position + offset;
    }
}

void SelectionCommands::moveBucketAlong(const SelectionBucket& bucket, AlignAxis axis,
                                        double offset) {
    for (const std::string& id : bucket.ids) {
        moveBy(id, alongAxis(axis, offset));
    }
}

void SelectionCommands::animateVerticalOffset(const std::vector<std::string>& ids, double offset) {
    // Shared, because the callbacks below may still run after this method has returned.
    auto motion = std::make_shared<Motion>();
    motion->ids = ids;
    motion->applied.assign(ids.size(), Vec3{});
    motion->total.assign(ids.size(), Vec3{0, offset, 0});
    const auto reach = [this, motion, offset](double t) {
        for (std::size_t i = 0; i < motion->ids.size(); ++i) {
            // t is the progress of the whole motion, so a frame adds only what is still missing.
            // With offset -0.4, t = 0.25 moves by -0.1, and t = 0.5 then moves by -0.2 + 0.1 =
            // -0.1. Reaching 1 therefore lands on the full offset however many frames came before.
            const double dy = offset * t - motion->applied[i].y;
            const BaseModel* model = _objects.findObject(motion->ids[i]);
            if (!model || dy == 0) {
                continue;
            }
            _objects.edit(motion->ids[i], [&](ObjectRecord& r) { model->offsetVertically(r, dy); });
            if (SceneObject* mesh = _scene.getMesh(motion->ids[i])) {
                mesh->position.y += dy;
            }
            motion->applied[i].y += dy;
        }
    };
    // If the step is closed while the motion still runs, this jumps to the end, and the finished
    // flag turns the remaining frames and the final callback into no-ops.
    _objects.saveSnapshot([motion, reach] {
        if (!motion->finished) {
            reach(1);
            motion->finished = true;
        }
    });
    _scene.animate(
        OBJECT_ANIM_MS, Easing::EaseIn,
        [motion, reach](double t) {
            if (!motion->finished) {
                reach(t);
            }
        },
        [this, motion, reach, offset] {
            if (motion->finished) {
                return;
            }
            reach(1);
            // Set before the commit, so the callback given to saveSnapshot finds nothing left to
            // do should the commit run it.
            motion->finished = true;
            // Only a downward move lands with sound and shake; being lifted is silent.
            if (offset < 0) {
                _scene.playSfx("zushin");
                _scene.cameraShake();
            }
            _objects.commitPendingSnapshot();
        });
}

// --- floor -------------------------------------------------------------------

void SelectionCommands::placeOnFloor() {
    const std::vector<std::string> ids = existingSelection();
    // Stays infinite when the selection is empty or has no vertices, which the finite check below
    // turns into no move. Otherwise the whole selection shifts by one offset and keeps its
    // relative heights: a lowest point at 0.3 lowers everything by 0.3, one at -0.2 raises
    // everything by 0.2.
    double lowest = std::numeric_limits<double>::infinity();
    for (const std::string& id : ids) {
        for (const Vec3& p : _objects.findObject(id)->getFloorPlacementVertices()) {
            lowest = std::min(lowest, p.y);
        }
    }
    if (!std::isfinite(lowest) || std::fabs(lowest) <= NO_MOVE_TOLERANCE) {
        return;
    }
    animateVerticalOffset(ids, -lowest);
}

void SelectionCommands::dropOnFloor() {
    const std::vector<std::string> ids = existingSelection();
    if (ids.empty()) {
        return;
    }
    // The distance counts downwards, hence the sign change below. Hidden objects do not influence
    // it, but they move along with the rest of the selection.
    const double distance = dropDistanceFor(ids);
    if (!std::isfinite(distance) || std::fabs(distance) <= NO_MOVE_TOLERANCE) {
        return;
    }
    animateVerticalOffset(ids, -distance);
}

double SelectionCommands::dropDistanceFor(const std::vector<std::string>& ids) const {
    const auto& layers = _layers.state().layers;
    const auto shown = [&](const BaseModel& m) {
        return isObjectEffectivelyVisible(layers, m.record().layerId, m.record().visible);
    };
    std::unordered_set<std::string> falling;
    std::vector<const SceneObject*> sources;
    std::vector<const BaseModel*> pointParts;  // annotations and screws fall by their points
    for (const std::string& id : ids) {
        const BaseModel* model = _objects.findObject(id);
        // The insert skips repeated ids, and the set later keeps the falling solids from being
        // obstacles to themselves.
        if (!model || !shown(*model) || !falling.insert(id).second) {
            continue;
        }
        if (!isSolidType(model->type())) {
            pointParts.push_back(model);
        } else if (const SceneObject* mesh = _scene.getMesh(id)) {
            sources.push_back(mesh);
        }
    }
    std::vector<const SceneObject*> others;
    for (const auto& model : _objects.objects()) {
        // Only visible solids that stay behind can stop the fall; annotations and screws cannot.
        if (falling.count(model->id()) == 0 && shown(*model) && isSolidType(model->type())) {
            if (const SceneObject* mesh = _scene.getMesh(model->id())) {
                others.push_back(mesh);
            }
        }
    }
    std::optional<double> best;
    if (!sources.empty()) {
        std::vector<std::string> warnings;
        best = dropDistance(sources, others, &warnings);
        for (const std::string& warning : warnings) {
            _objects.warn(warning);
        }
    }
    for (const BaseModel* model : pointParts) {
        std::vector<Vec3> points;
        double lowest = std::numeric_limits<double>::infinity();
        for (const Vec3& p : model->getFloorPlacementVertices()) {
            points.push_back(p);
            lowest = std::min(lowest, p.y);
        }
        if (points.empty()) {
            continue;
        }
        const double distance = clampDropByRaycast(points, others, lowest);
        // The shortest fall wins, so the first part to touch stops them all: 0.5 for the solids
        // and 0.2 for an annotation give 0.2.
        best = best ? std::min(*best, distance) : distance;
    }
    // With nothing measured the result is 0, which dropOnFloor treats as no move.
    return best.value_or(0);
}

// --- aligning ----------------------------------------------------------------
void SelectionCommands::alignSelected(AlignAxis axis, AlignMode mode) {
    if (_editor.state().selectedObjectIds.size() < 2) {
        return;
    }
    std::vector<SelectionBucket> buckets = bucketsOf(_editor.state().selectedObjectIds);
    // The test above counts objects, this one buckets: a single group has nothing to align with,
    // however many members it has.
    if (buckets.size() < 2) {
        return;
    }
    // Must happen before the boxes are collected, since offsets[i] is applied to buckets[i].
    std::erase_if(buckets, [](const SelectionBucket& b) { return b.box.isEmpty(); });
    _objects.saveSnapshot();
    std::vector<BoundingBox> boxes;
    for (const SelectionBucket& b : buckets) {
        boxes.push_back(b.box);
    }
    const std::vector<double> offsets = alignOffsets(boxes, axis, mode);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        moveBucketAlong(buckets[i], axis, offsets[i]);
    }
    _scene.refreshManipulatorPosition();
    _objects.commitPendingSnapshot();
}

void SelectionCommands::distributeSelected(AlignAxis axis) {
    if (_editor.state().selectedObjectIds.size() < 3) {
        return;
    }
    std::vector<SelectionBucket> buckets = bucketsOf(_editor.state().selectedObjectIds);
    std::erase_if(buckets, [](const SelectionBucket& b) { return b.box.isEmpty(); });
    // Counted after the empty boxes are gone, so three buckets with a real extent remain.
    if (buckets.size() < 3) {
        return;
    }
    // Orders the buckets by their lower edge on the axis; equal edges keep the selection order.
    // The boxes are collected afterwards so that their indices match the sorted buckets.
    std::stable_sort(buckets.begin(), buckets.end(), [axis](const auto& a, const auto& b) {
        return axisComponent(a.box.min, axis) < axisComponent(b.box.min, axis);
    });
    std::vector<BoundingBox> boxes;
    for (const SelectionBucket& b : buckets) {
        boxes.push_back(b.box);
    }
    const std::vector<double> offsets = distributeOffsets(boxes, axis);
    _objects.saveSnapshot();
    // The first bucket stays where it is.
    for (std::size_t i = 1; i < buckets.size(); ++i) {
        moveBucketAlong(buckets[i], axis, offsets[i]);
    }
    _scene.refreshManipulatorPosition();
    _objects.commitPendingSnapshot();
}

// --- equal lengths -----------------------------------------------------------

std::vector<double> SelectionCommands::getAlignLengthCandidates() const {
    std::vector<double> lengths;
    for (const std::string& id : existingSelection()) {
        const BaseModel* model = _objects.findObject(id);
        if (isLengthCandidate(*model)) {
            lengths.push_back(model->record().size.z);
        }
    }
    return lengths;
}

void SelectionCommands::alignLengthSelected(double length) {
    std::vector<std::string> ids;
    for (const std::string& id : existingSelection()) {
        if (isLengthCandidate(*_objects.findObject(id))) {
            ids.push_back(id);
        }
    }
    // An infinite or NaN length is refused here, because the clamp below would not catch every
    // such value.
    if (ids.empty() || !std::isfinite(length)) {
        return;
    }
    // Zero, negative and tiny lengths become 0.001.
    const double newLength = std::max(MIN_ALIGN_LENGTH, length);
    _objects.saveSnapshot();
    for (const std::string& id : ids) {
        const ObjectRecord& record = _objects.findObject(id)->record();
        const Vec3 size{record.size.x, record.size.y, newLength};
        // Resizing about the centre would move both ends, so the centre shifts by half the change
        // along the object's own z axis. Going from 1.0 to 1.4 moves it by 0.2: the -z end was 0.5
        // behind the old centre and is 0.7 behind the new one, which is the same point. Both
        // values are worked out before the edit because the shift depends on the old length.
        const Vec3 position =
            record.position + rotate(record.quaternion, {0, 0, (newLength - record.size.z) / 2});
        _objects.edit(id, [&](ObjectRecord& r) {
            r.size = size;
            r.position = position;
        });
        BaseModel* model = _objects.findModel(id);
        if (SceneObject* mesh = _scene.getMesh(id)) {
            model->rebuildMeshInPlace(*mesh, size, position);
        }
    }
    // A second pass, so outlines and appearance are refreshed once all the meshes have their new
    // geometry.
    for (const std::string& id : ids) {
        _scene.refreshOutlineFor(id);
        _objects.findModel(id)->reapplyAppearanceAfterMaterialRebuild();
    }
    _scene.refreshManipulatorPosition();
    _objects.commitPendingSnapshot();
}

}  // namespace tevro
