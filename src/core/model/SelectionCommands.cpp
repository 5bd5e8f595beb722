// Commands on the selection as a whole.
#include "core/model/SelectionCommands.h"

#include "core/base/i18n/I18n.h"
#include "core/geometry/dropTest.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/MergedModel.h"
#include "core/model/SceneSink.h"
#include "core/model/poseMath.h"
#include "core/model/writeObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>

namespace tevro {

namespace {

const Json DISCARDED(Json::value_t::discarded);

double& component(Vec3& v, AlignAxis axis) {
    return axis == AlignAxis::X ? v.x : axis == AlignAxis::Y ? v.y : v.z;
}

double component(const Vec3d& v, AlignAxis axis) {
    return axis == AlignAxis::X ? v.x : axis == AlignAxis::Y ? v.y : v.z;
}

Vec3 along(AlignAxis axis, double amount) {
    Vec3 v;
    component(v, axis) = amount;
    return v;
}

bool isZero(const Vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

bool hasNamedFaces(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

// The stock materials a parts diagram shows.
constexpr std::array STOCK_TYPES{
    ObjectType::Lumber, ObjectType::Board,        ObjectType::Cylinder,  ObjectType::RoundBoard,
    ObjectType::Tube,   ObjectType::SteelProfile, ObjectType::WaveBoard, ObjectType::WireMesh};

bool isStockType(ObjectType type) {
    return std::find(STOCK_TYPES.begin(), STOCK_TYPES.end(), type) != STOCK_TYPES.end();
}

std::string_view opLabelKey(BooleanOperation operation) {
    switch (operation) {
        case BooleanOperation::Union:
            return "notify.mergeOpLabelUnion";
        case BooleanOperation::Difference:
            return "notify.mergeOpLabelDifference";
        case BooleanOperation::Intersection:
            return "notify.mergeOpLabelIntersection";
    }
    return "notify.mergeOpLabelUnion";
}

void expandByTree(BoundingBox& box, const SceneObject& node,
                  const std::function<Vec3(const Vec3&)>& parentToWorld) {
    const auto toWorld = [&](const Vec3& p) {
        return parentToWorld(localToWorld(p, node.position, node.quaternion, node.scale));
    };
    const std::vector<float>& positions = node.geometry.positions;
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        const Vec3 p = toWorld({positions[i], positions[i + 1], positions[i + 2]});
        box.expandByPoint({p.x, p.y, p.z});
    }
    for (const SceneObject& child : node.children) {
        expandByTree(box, child, toWorld);
    }
}

}  // namespace

BoundingBox worldBoxOf(const SceneObject& mesh) {
    BoundingBox box;
    expandByTree(box, mesh, [](const Vec3& p) { return p; });
    return box;
}

bool isPartsFigureTarget(const BaseModel& model) {
    if (model.record().dummy) {
        return false;
    }
    if (const auto* merged = dynamic_cast<const MergedModel*>(&model)) {
        const std::optional<ObjectRecord> base = merged->getBaseModel();
        return base && isStockType(base->type());
    }
    return model.type() == ObjectType::Boolean || isStockType(model.type());
}

std::vector<Vec3> layoutPartsFigureRow(const std::vector<PartsFigureItem>& items, double gap,
                                       const PartsFigureLayout& layout) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].grouped) {
            order.push_back(i);
        }
    }
    const auto footprint = [&](std::size_t i) {
        const Vec3d s = items[i].box.size();
        return std::trunc((s.x + s.y) * 10000);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (footprint(a) != footprint(b)) {
            return footprint(a) > footprint(b);
        }
        return items[a].box.size().z > items[b].box.size().z;
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].grouped) {
            order.push_back(i);
        }
    }
    double total = 0;
    for (const PartsFigureItem& item : items) {
        total += item.box.size().x;
    }
    if (!items.empty()) {
        total += gap * static_cast<double>(items.size() - 1);
    }
    std::vector<Vec3> offsets(items.size());
    double cursor = layout.centerX - total / 2;
    for (std::size_t i : order) {
        const BoundingBox& box = items[i].box;
        const double extent = box.size().x;
        if (!box.isEmpty()) {
            offsets[i] = {cursor + extent / 2 - box.center().x, -box.min.y,
                          layout.edgeZ - box.min.z};
        }
        cursor += extent + gap;
    }
    return offsets;
}

// An animation's progress, shared by its frames and by whoever closes its step
// early: then every object jumps to its end and later frames write nothing.
struct SelectionCommands::Motion {
    std::vector<std::string> ids;
    std::vector<Vec3> applied;                // per object, the offset reached so far
    std::vector<Vec3> total;                  // per object, the offset at the end
    std::vector<std::array<Vec3, 3>> phases;  // parts diagram: down, gather, spread
    bool finished = false;
};

SelectionCommands::SelectionCommands(ObjectStore& objects, LayerStore& layers, EditorStore& editor,
                                     SceneSink& scene)
    : _objects(objects), _layers(layers), _editor(editor), _scene(scene) {}

std::vector<std::string> SelectionCommands::existingSelection() const {
    std::vector<std::string> ids;
    for (const std::string& id : _editor.state().selectedObjectIds) {
        if (_objects.findObject(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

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
    _objects.updateObject(id, Json{{"position", jsonVec3(model->record().position + offset)}});
    if (SceneObject* mesh = _scene.getMesh(id)) {
        mesh->position = mesh->position + offset;
    }
}

void SelectionCommands::moveBucketAlong(const SelectionBucket& bucket, AlignAxis axis,
                                        double offset) {
    for (const std::string& id : bucket.ids) {
        moveBy(id, along(axis, offset));
    }
}

void SelectionCommands::animateVerticalOffset(const std::vector<std::string>& ids, double offset) {
    auto motion = std::make_shared<Motion>();
    motion->ids = ids;
    motion->applied.assign(ids.size(), Vec3{});
    motion->total.assign(ids.size(), Vec3{0, offset, 0});
    const auto reach = [this, motion, offset](double t) {
        for (std::size_t i = 0; i < motion->ids.size(); ++i) {
            const double dy = offset * t - motion->applied[i].y;
            const BaseModel* model = _objects.findObject(motion->ids[i]);
            if (!model || dy == 0) {
                continue;
            }
            _objects.updateObject(motion->ids[i], model->applyVerticalOffset(dy));
            if (SceneObject* mesh = _scene.getMesh(motion->ids[i])) {
                mesh->position.y += dy;
            }
            motion->applied[i].y += dy;
        }
    };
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
            motion->finished = true;
            if (offset < 0) {
                _scene.playSfx("zushin");
                _scene.cameraShake();
            }
            _objects.commitPendingSnapshot();
        });
}

// --- grouping ----------------------------------------------------------------

void SelectionCommands::groupSelected() {
    const std::vector<std::string> ids = _editor.state().selectedObjectIds;
    if (ids.size() < 2) {
        _objects.toast(ToastSeverity::Warning, t("notify.groupNeedsTwo"), 1500);
        return;
    }
    const int active = _layers.state().activeLayerId;
    const bool leavesFolder = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
        const BaseModel* model = _objects.findObject(id);
        return model && model->record().layerId != active;
    });
    if (!leavesFolder || !onConfirm) {
        groupInto(ids, active);
        return;
    }
    const LayerRecord* folder = findLayer(_layers.state().layers, active);
    const Question question{
        t("confirm.groupingFolderMoveTitle"),
        t("confirm.groupingFolderMoveMessage", {{"folder", folder ? folder->name : ""}})};
    onConfirm(question, [this, ids, active](bool yes) {
        if (yes) {
            groupInto(ids, active);
        }
    });
}

void SelectionCommands::groupInto(const std::vector<std::string>& ids, int layerId) {
    _objects.saveSnapshot();
    const int group = _objects.nextGroupId();
    for (const std::string& id : ids) {
        _objects.updateObject(id, Json{{"groupId", group}, {"layerId", layerId}});
    }
    _objects.toast(ToastSeverity::Success, t("notify.groupedCount", {{"count", ids.size()}}), 1500);
    _objects.commitPendingSnapshot();
}

void SelectionCommands::ungroupSelected() {
    const std::vector<std::string>& selected = _editor.state().selectedObjectIds;
    if (selected.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.noSelection"), 1500);
        return;
    }
    std::vector<std::string> grouped;
    for (const std::string& id : selected) {
        const BaseModel* model = _objects.findObject(id);
        if (model && model->record().groupId != 0) {
            grouped.push_back(id);
        }
    }
    if (grouped.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.notInGroup"), 1500);
        return;
    }
    _objects.saveSnapshot();
    for (const std::string& id : grouped) {
        _objects.updateObject(id, Json{{"groupId", 0}});
    }
    _objects.toast(ToastSeverity::Success, t("notify.ungroupedCount", {{"count", grouped.size()}}),
                   1500);
    _objects.commitPendingSnapshot();
}

// --- floor -------------------------------------------------------------------

void SelectionCommands::placeOnFloor() {
    const std::vector<std::string> ids = existingSelection();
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
        std::vector<Vec3d> points;
        double lowest = std::numeric_limits<double>::infinity();
        for (const Vec3& p : model->getFloorPlacementVertices()) {
            points.push_back(p);
            lowest = std::min(lowest, p.y);
        }
        if (points.empty()) {
            continue;
        }
        const double distance = clampDropByRaycast(points, others, lowest);
        best = best ? std::min(*best, distance) : distance;
    }
    return best.value_or(0);
}

// --- aligning ----------------------------------------------------------------

void SelectionCommands::alignSelected(AlignAxis axis, AlignMode mode) {
    if (_editor.state().selectedObjectIds.size() < 2) {
        return;
    }
    std::vector<SelectionBucket> buckets = bucketsOf(_editor.state().selectedObjectIds);
    if (buckets.size() < 2) {
        return;
    }
    std::erase_if(buckets, [](const SelectionBucket& b) { return b.box.isEmpty(); });
    _objects.saveSnapshot();
    if (!buckets.empty()) {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (const SelectionBucket& b : buckets) {
            low = std::min(low, component(b.box.min, axis));
            high = std::max(high, component(b.box.max, axis));
        }
        const double target = mode == AlignMode::Min   ? low
                              : mode == AlignMode::Max ? high
                                                       : (low + high) / 2;
        for (const SelectionBucket& b : buckets) {
            const double from = mode == AlignMode::Min   ? component(b.box.min, axis)
                                : mode == AlignMode::Max ? component(b.box.max, axis)
                                                         : component(b.box.center(), axis);
            moveBucketAlong(b, axis, target - from);
        }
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
    if (buckets.size() < 3) {
        return;
    }
    const auto minOf = [axis](const SelectionBucket& b) { return component(b.box.min, axis); };
    const auto extentOf = [axis](const SelectionBucket& b) {
        return component(b.box.max, axis) - component(b.box.min, axis);
    };
    std::stable_sort(buckets.begin(), buckets.end(),
                     [&](const auto& a, const auto& b) { return minOf(a) < minOf(b); });
    double extents = 0;
    for (const SelectionBucket& b : buckets) {
        extents += extentOf(b);
    }
    const double span = component(buckets.back().box.max, axis) - minOf(buckets.front());
    const double gap = (span - extents) / static_cast<double>(buckets.size() - 1);
    _objects.saveSnapshot();
    double cursor = minOf(buckets.front()) + extentOf(buckets.front()) + gap;
    for (std::size_t i = 1; i < buckets.size(); ++i) {
        moveBucketAlong(buckets[i], axis, cursor - minOf(buckets[i]));
        cursor += extentOf(buckets[i]) + gap;
    }
    _scene.refreshManipulatorPosition();
    _objects.commitPendingSnapshot();
}

// --- equal lengths -----------------------------------------------------------

namespace {

bool isLengthCandidate(const BaseModel& model) {
    return model.record().groupId == 0 && model.getResizeHandleConfig().visibleHandles.zPlus;
}

}  // namespace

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
    if (ids.empty() || !std::isfinite(length)) {
        return;
    }
    const double newLength = std::max(MIN_ALIGN_LENGTH, length);
    _objects.saveSnapshot();
    for (const std::string& id : ids) {
        const ObjectRecord& record = _objects.findObject(id)->record();
        const Vec3 size{record.size.x, record.size.y, newLength};
        const Vec3 position =
            record.position + rotate(record.quaternion, {0, 0, (newLength - record.size.z) / 2});
        _objects.updateObject(id, Json{{"size", jsonVec3(size)}, {"position", jsonVec3(position)}});
        BaseModel* model = _objects.findModel(id);
        if (SceneObject* mesh = _scene.getMesh(id)) {
            model->rebuildMeshInPlace(*mesh, size, position);
        }
    }
    for (const std::string& id : ids) {
        _scene.refreshOutlineFor(id);
        _objects.findModel(id)->reapplyAppearanceAfterMaterialRebuild();
    }
    _scene.refreshManipulatorPosition();
    _objects.commitPendingSnapshot();
}

// --- merging -----------------------------------------------------------------

void SelectionCommands::mergeSelected(BooleanOperation operation) {
    std::vector<ObjectRecord> records;
    for (const std::string& id : existingSelection()) {
        const BaseModel* model = _objects.findObject(id);
        if (hasLengthAxis(model->type())) {
            records.push_back(model->toPlain());
        }
    }
    if (records.size() < 2) {
        _objects.toast(ToastSeverity::Warning, t("notify.mergeNeedsTwo"), 2500);
        return;
    }
    const auto& primary = _editor.state().primarySelectionId;
    const auto base = std::find_if(records.begin(), records.end(), [&](const ObjectRecord& r) {
        return primary && r.id == *primary;
    });
    if (base != records.end()) {
        std::rotate(records.begin(), base, base + 1);
    }
    const std::string baseName =
        records.front().name.empty() ? t("notify.mergeBaseNameFallback") : records.front().name;

    MergeOutcome outcome = MergedModel::tryMergeFromPlains(records, 0, operation);
    if (!outcome.model) {
        _objects.warn("mergeSelected: CSG failed");
        _objects.toast(ToastSeverity::Error, outcome.failureMessage, 4000);
        return;
    }
    std::vector<std::string> inputs;
    for (const ObjectRecord& r : records) {
        inputs.push_back(r.id);
    }
    _objects.saveSnapshot();
    _objects.removeObjectsByIdsNoHistory(inputs);
    const std::vector<std::string> added =
        _objects.appendRecordsNoHistory({outcome.model->toPlain()});
    _editor.selectObjects(added);
    _objects.commitPendingSnapshot();
    _objects.toast(ToastSeverity::Success,
                   t("notify.mergeDoneTpl", {{"opLabel", t(opLabelKey(operation))},
                                             {"count", records.size()},
                                             {"baseName", baseName},
                                             {"other", records.size() - 1}}),
                   2500);
}

void SelectionCommands::unmergeSelected() {
    std::vector<std::string> merged;
    for (const std::string& id : existingSelection()) {
        if (_objects.findObject(id)->type() == ObjectType::Merged) {
            merged.push_back(id);
        }
    }
    if (merged.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.unmergeNoTarget"), 2500);
        return;
    }
    std::vector<ObjectRecord> restored;
    for (const std::string& id : merged) {
        const ObjectRecord& record = _objects.findObject(id)->record();
        for (const ObjectRecord& part : record.as<MergedRecord>().originalModels) {
            restored.push_back(freshCopy(part, record.layerId));
        }
    }
    _objects.saveSnapshot();
    _objects.removeObjectsByIdsNoHistory(merged);
    const std::vector<std::string> added = _objects.appendRecordsNoHistory(std::move(restored));
    _editor.selectObjects(added);
    _objects.commitPendingSnapshot();
    _objects.toast(
        ToastSeverity::Success,
        t("notify.unmergeDoneTpl", {{"count", merged.size()}, {"restored", added.size()}}), 2500);
}

// --- painting ----------------------------------------------------------------

void SelectionCommands::applyPaintToObjects(const std::vector<std::string>& ids,
                                            const std::optional<std::string>& paintId,
                                            PaintOptions options) {
    std::vector<std::string> existing;
    for (const std::string& id : ids) {
        if (_objects.findObject(id)) {
            existing.push_back(id);
        }
    }
    if (existing.empty()) {
        return;
    }
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    for (const std::string& id : existing) {
        Json patch{{"defaultPaintId", paintId ? Json(*paintId) : DISCARDED}};
        if (hasNamedFaces(_objects.findObject(id)->type())) {
            patch["faceOverrides"] = DISCARDED;
        }
        _objects.updateObject(id, patch);
        _scene.rebuildMesh(id);
    }
    if (!options.deferHistory) {
        _objects.commitPendingSnapshot();
    }
}

void SelectionCommands::applyPaintToSelected(const std::optional<std::string>& paintId) {
    applyPaintToObjects(_editor.state().selectedObjectIds, paintId);
}

void SelectionCommands::applyPaintToObject(std::string id,
                                           const std::optional<std::string>& paintId,
                                           PaintOptions options) {
    applyPaintToObjects({id}, paintId, options);
}

void SelectionCommands::applyPaintToFace(std::string id, std::string_view face,
                                         const std::optional<std::string>& paintId,
                                         PaintOptions options) {
    const BaseModel* model = _objects.findObject(id);
    if (!model || std::find(FACE_KEYS.begin(), FACE_KEYS.end(), face) == FACE_KEYS.end()) {
        return;
    }
    Json patch;
    if (hasNamedFaces(model->type())) {
        Json overrides = Json::object();
        for (const auto& [key, paint] : model->record().faceOverrides.value_or(FaceOverrides{})) {
            overrides[key] = paint;
        }
        if (paintId) {
            overrides[std::string(face)] = *paintId;
        } else {
            overrides.erase(std::string(face));
        }
        patch["faceOverrides"] = std::move(overrides);
    } else {
        patch["defaultPaintId"] = paintId ? Json(*paintId) : DISCARDED;
    }
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    _objects.updateObject(id, patch);
    _scene.rebuildMesh(id);
    if (!options.deferHistory) {
        _objects.commitPendingSnapshot();
    }
}

// --- parts diagram -----------------------------------------------------------

void SelectionCommands::copyForPartsFigure() {
    std::vector<ObjectRecord> records = _objects.selectedRecordsPrimaryFirst(isPartsFigureTarget);
    if (records.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.partsFigureNoMaterial"), 2000);
        return;
    }
    auto motion = std::make_shared<Motion>();
    _objects.saveSnapshot([this, motion] {
        if (!motion->finished) {
            for (std::size_t i = 0; i < motion->ids.size(); ++i) {
                moveBy(motion->ids[i], motion->total[i] - motion->applied[i]);
                motion->applied[i] = motion->total[i];
            }
            motion->finished = true;
        }
    });

    const auto& layers = _layers.state().layers;
    std::string folderName;
    for (int n = 1;; ++n) {
        folderName = t("panel.layer.partsFigureFolderNameTpl", {{"n", n}});
        if (std::none_of(layers.begin(), layers.end(),
                         [&](const LayerRecord& l) { return l.name == folderName; })) {
            break;
        }
    }
    const int folder = _layers.addLayerNoHistory(folderName, std::optional<int>(ROOT_LAYER_ID)).id;

    renumberGroups(records, _objects.nextGroupId());
    std::vector<bool> turnAfterwards;
    for (ObjectRecord& record : records) {
        record = freshCopy(std::move(record), folder);
        record.noAggregated = true;
        const bool merged = record.type() == ObjectType::Merged;
        if (record.groupId == 0 && !merged) {
            record.quaternion = IDENTITY_QUATERNION;
        }
        turnAfterwards.push_back(record.groupId == 0 && merged);
    }
    std::vector<std::string> turned;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (turnAfterwards[i]) {
            turned.push_back(records[i].id);
        }
    }
    const std::vector<std::string> copies = _objects.appendRecordsNoHistory(std::move(records));
    for (const std::string& id : turned) {
        if (!_objects.findObject(id)) {
            continue;
        }
        if (SceneObject* mesh = _scene.getMesh(id)) {
            mesh->quaternion = IDENTITY_QUATERNION;
        }
        _objects.updateObject(id, Json{{"quaternion", jsonQuat(IDENTITY_QUATERNION)}});
    }

    const std::vector<SelectionBucket> buckets = bucketsOf(copies);
    BoundingBox overall;
    std::vector<PartsFigureItem> items;
    for (const SelectionBucket& b : buckets) {
        overall.unite(b.box);
        items.push_back({b.box, _objects.findObject(b.ids.front())->record().groupId != 0});
    }
    const double centerX = overall.isEmpty() ? 0 : overall.center().x;
    const std::vector<Vec3> offsets = layoutPartsFigureRow(
        items, PARTS_FIGURE_GAP, {centerX, overall.isEmpty() ? 0 : overall.min.z});

    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const double toCentre = buckets[i].box.isEmpty() ? 0 : centerX - buckets[i].box.center().x;
        const std::array<Vec3, 3> phases{Vec3{0, offsets[i].y, 0}, Vec3{toCentre, 0, offsets[i].z},
                                         Vec3{offsets[i].x - toCentre, 0, 0}};
        for (const std::string& id : buckets[i].ids) {
            motion->ids.push_back(id);
            motion->applied.push_back({});
            motion->total.push_back(offsets[i]);
            motion->phases.push_back(phases);
        }
    }

    _layers.requestExpand(folder);
    _editor.selectObjects(copies);
    _editor.setToolMode(ToolMode::Move);
    _scene.updateTransformMode();
    playPartsFigurePhase(motion, 0);
}

void SelectionCommands::reachPartsFigurePhase(Motion& motion, std::size_t phase, double t) {
    for (std::size_t i = 0; i < motion.ids.size(); ++i) {
        Vec3 target = motion.phases[i][phase] * t;
        for (std::size_t done = 0; done < phase; ++done) {
            target = target + motion.phases[i][done];
        }
        moveBy(motion.ids[i], target - motion.applied[i]);
        motion.applied[i] = target;
    }
}

void SelectionCommands::playPartsFigurePhase(const std::shared_ptr<Motion>& motion,
                                             std::size_t phase) {
    static constexpr std::array<Easing, 3> EASING{Easing::EaseIn, Easing::EaseOut, Easing::EaseOut};
    if (phase == 2) {
        _scene.playSfx("hyuin");
    }
    const auto frame = [this, motion, phase](double t) {
        if (!motion->finished) {
            reachPartsFigurePhase(*motion, phase, t);
        }
    };
    const auto done = [this, motion, phase] {
        if (motion->finished) {
            return;
        }
        reachPartsFigurePhase(*motion, phase, 1);
        if (phase == 0) {
            const bool wentDown =
                std::any_of(motion->phases.begin(), motion->phases.end(),
                            [](const auto& p) { return p[0].y < -NO_MOVE_TOLERANCE; });
            if (wentDown) {
                _scene.playSfx("zushin");
                _scene.cameraShake();
            }
        }
        if (phase < 2) {
            _scene.after(OBJECT_ANIM_PAUSE_MS, [this, motion, phase] {
                if (!motion->finished) {
                    playPartsFigurePhase(motion, phase + 1);
                }
            });
            return;
        }
        motion->finished = true;
        _scene.playSfx("pop");
        _objects.toast(ToastSeverity::Success,
                       t("notify.partsFigureCopied", {{"count", motion->ids.size()}}), 2000);
        _objects.commitPendingSnapshot();
    };
    _scene.animate(OBJECT_ANIM_MS, EASING[phase], frame, done);
}

}  // namespace tevro
