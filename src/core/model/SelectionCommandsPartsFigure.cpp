// SelectionCommands' parts diagram: copies of the selected stock parts laid out
// in a row in a folder of their own, moved there in three animated phases.
#include "core/model/SelectionCommands.h"

#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/SceneSink.h"
#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <array>
#include <memory>

namespace tevro {

// Copies the selected stock parts into a new folder and slides the copies into a row, all inside
// one undo step that stays open until the animation ends. The copies are added in their original
// places, and the layout gives each bucket of objects one offset, split into three phases. A
// Motion shared by the callbacks keeps, for each object, the total move and how much of it is
// applied. Its `finished` flag decides who ends the step: the last phase, or the finisher given to
// saveSnapshot when something else closes the step first.
void SelectionCommands::copyForPartsFigure() {
    std::vector<ObjectRecord> records = _objects.selectedRecordsPrimaryFirst(isPartsFigureTarget);
    if (records.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.partsFigureNoMaterial"), 2000);
        return;
    }
    auto motion = std::make_shared<Motion>();
    // The step opens before the folder is added, so that undo takes the folder away too. If the
    // step is closed early, this finisher moves each object by what is left: with a total of 10
    // and 4 applied, by 6. Setting `finished` then stops the frames and pauses still to come.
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
    // Takes the first free number: if the names for 1 and 2 are in use, the folder gets 3.
    for (int n = 1;; ++n) {
        folderName = t("panel.layer.partsFigureFolderNameTpl", {{"n", n}});
        if (std::none_of(layers.begin(), layers.end(),
                         [&](const LayerRecord& l) { return l.name == folderName; })) {
            break;
        }
    }
    const int folder = _layers.addLayerNoHistory(folderName, std::optional<int>(ROOT_LAYER_ID)).id;

    // The copies get group numbers from the next free one on, so that they don't join the groups
    // of their originals.
    renumberGroups(records, _objects.nextGroupId());
    std::vector<bool> turnAfterwards;
    for (ObjectRecord& record : records) {
        record = freshCopy(std::move(record), folder);
        record.noAggregated = true;
        const bool merged = record.type() == ObjectType::Merged;
        // Only single objects are straightened. Members of a group keep their rotation, as turning
        // each one by itself would break up the arrangement.
        if (record.groupId == 0 && !merged) {
            record.quaternion = IDENTITY_QUATERNION;
        }
        turnAfterwards.push_back(record.groupId == 0 && merged);
    }
    // The ids are collected now because `records` is moved away by the append below.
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
        // Mesh and record are turned together, and before bucketsOf measures the boxes, so the row
        // is laid out from the straightened shape.
        if (SceneObject* mesh = _scene.getMesh(id)) {
            mesh->quaternion = IDENTITY_QUATERNION;
        }
        _objects.edit(id, [](ObjectRecord& r) { r.quaternion = IDENTITY_QUATERNION; });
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

    // The phases are the height, then the shared centre line with the depth, then the spread along
    // x. They add up to the offset: with `centerX` 5, a box centred at x 2 and an offset of (10,
    // -3, 4), they are (0, -3, 0), (3, 0, 4) and (7, 0, 0).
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

// Places every object at fraction `t` of a phase, counting the earlier phases as complete. With
// the phases (0, -3, 0) and (3, 0, 4), phase 1 at 0.5 gives the target (1.5, -3, 2). Only the
// difference from `applied` is moved, so skipped or repeated frames add up to no error.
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
    // A motion finished early commits nothing here, since whoever closed the step takes care of
    // that.
    const auto done = [this, motion, phase] {
        if (motion->finished) {
            return;
        }
        // Goes to exactly 1, whatever fraction the last frame had, before the next phase builds on
        // it.
        reachPartsFigurePhase(*motion, phase, 1);
        if (phase == 0) {
            // One object that really dropped is enough for the landing effects; a row that only
            // rises or stays level gets none.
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
        // Set before the commit, so that the finisher has nothing left to move if closing the step
        // calls it.
        motion->finished = true;
        _scene.playSfx("pop");
        // The count is of objects, so a group of three adds three.
        _objects.toast(ToastSeverity::Success,
                       t("notify.partsFigureCopied", {{"count", motion->ids.size()}}), 2000);
        _objects.commitPendingSnapshot();
    };
    _scene.animate(OBJECT_ANIM_MS, EASING[phase], frame, done);
}

}  // namespace tevro
