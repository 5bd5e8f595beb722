/*
 * Carries out the edits of slide pages, motion groups and their targets on the stores held by
 * SimulationServices. A top-level group belongs to a page through its triggerSlideId, while nested
 * groups hang on their parent, so moving a group to a page means putting it under the root and
 * then setting that id. openPageKey names the page shown and is moved along when an operation
 * adds, fills or removes a page. Slides and groups are looked up by id at the time of use, because
 * deletions may wait for an answer while the stores change.
 */
#include "app/motion/simulationOperations.h"

#include "app/motion/deleteSlideAsking.h"

#include <algorithm>
#include <set>

#include "app/motion/SimulationScene.h"
#include "app/motion/SlidePlayer.h"
#include "app/motion/slidePlayback.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

const std::string ROOT_ID(ROOT_GROUP_ID);

bool isTopLevel(const MovableGroupRecord& g) {
    // A group without a parent counts the same as one directly under the root. The root group is
    // not excluded here, so adoptOrphanGroups tests for it separately.
    return !g.parentGroupId || *g.parentGroupId == ROOT_ID;
}

// The result points into the store's list; do not keep it across a call that adds or removes
// slides.
const SlideRecord* findSlide(const SlideStore& slides, int id) {
    for (const SlideRecord& s : slides.state().slides) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

// Signed so that -1 can stand for a missing slide and callers can step to the one before.
std::ptrdiff_t slideIndex(const SlideStore& slides, int id) {
    const auto& list = slides.state().slides;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

// A slide of the current view, or of a default camera when there is no view.
SlideRecord takeSlide(SimulationServices& c, const std::string& name) {
    if (const SlideView* view = c.scene.slideView()) {
        return addSlideFromView(c.slides, *view, c.design.editor.state(), c.design.layers, name);
    }
    SlideRecord slide;
    slide.name = name;
    return c.slides.addSlide(std::move(slide));
}

// A missing list becomes an empty map, and for a repeated id the last pose wins.
ObjectPoses posesOf(const std::optional<std::vector<std::pair<std::string, ObjectPose>>>& list) {
    ObjectPoses poses;
    if (list) {
        for (const auto& [id, pose] : *list) {
            poses[id] = pose;
        }
    }
    return poses;
}

std::vector<std::pair<std::string, ObjectPose>> poseList(const ObjectPoses& poses) {
    return {poses.begin(), poses.end()};
}

// The slide the open page names, when it exists.
std::optional<int> openSlide(const SimulationServices& c) {
    const std::optional<int> key = c.groups.state().openPageKey;
    if (key && findSlide(c.slides, *key)) {
        return key;
    }
    return std::nullopt;
}

}  // namespace

// Gives every top-level group whose slide is unset or gone one new slide in common. Nested groups
// are passed over, as they follow their parent. When there are no orphans, no slide is taken and
// the open page stays.
void adoptOrphanGroups(SimulationServices& c) {
    // The root must exist first, since the orphans are put under it below.
    c.groups.ensureRoot("");
    // Ids are gathered before anything is changed, because updateGroup alters the list this loop
    // walks.
    std::vector<std::string> orphans;
    for (const MovableGroupRecord& g : c.groups.state().groups) {
        if (isRootGroup(g) || !isTopLevel(g)) {
            continue;
        }
        if (!g.triggerSlideId || !findSlide(c.slides, *g.triggerSlideId)) {
            orphans.push_back(g.id);
        }
    }
    if (orphans.empty()) {
        return;
    }
    // The default name carries the place the new slide will have in the count: with 3 slides it is
    // number 4.
    const int n = static_cast<int>(c.slides.state().slides.size()) + 1;
    const SlideRecord slide = takeSlide(c, t("dialog.slideDefaultName", {{"n", n}}));
    for (const std::string& id : orphans) {
        c.groups.updateGroup(id, [&](MovableGroupRecord& g) {
            // Also written for groups that had no parent at all, so afterwards each adopted group
            // is explicitly under the root.
            g.parentGroupId = ROOT_ID;
            g.triggerSlideId = slide.id;
        });
    }
    c.groups.setOpenPageKey(slide.id);
}

Vec3 newGroupAxisPosition(const SimulationServices& c) {
    Vec3 at = c.scene.getCameraTarget();
    // Only the horizontal place of the camera target is used: a target at (120, 45, -30) gives an
    // axis at (120, 0, -30).
    at.y = 0;
    return at;
}

// A group needs a page to belong to. When the open page is unset or its slide is gone, a slide of
// the current view is taken first and opened, so the next group added lands on the same page.
std::string addMotionGroup(SimulationServices& c, const std::string& kind) {
    std::optional<int> page = openSlide(c);
    if (!page) {
        const std::string name = t(kind == "move" ? "panel.simulation.autoSlideMoveName"
                                                  : "panel.simulation.autoSlideRotateName");
        const SlideRecord slide = takeSlide(c, name);
        c.scene.playSfx("camera");
        notify(t("dialog.slideTakenTpl", {{"name", slide.name}}),
               {ToastSeverity::Success, 2000, std::nullopt});
        c.groups.setOpenPageKey(slide.id);
        page = slide.id;
    }
    const std::string id = c.groups.addGroup(kind, "", ROOT_ID, newGroupAxisPosition(c));
    // addGroup is not given the page, so the group is tied to it in this second step; until then
    // it would count as an orphan.
    c.groups.updateGroup(id, [&](MovableGroupRecord& g) { g.triggerSlideId = page; });
    return id;
}

// Does nothing for the root or an unknown group. The slide id is written unchecked, so callers
// make sure that it exists, as dropGroupOnPage does.
void moveGroupToPage(SimulationServices& c, const std::string& groupId, int slideId) {
    const MovableGroupRecord* group = findGroup(c.groups.state().groups, groupId);
    if (!group || isRootGroup(*group)) {
        return;
    }
    // A group already directly under the root keeps its place there; only a nested or parentless
    // one is moved.
    if (!group->parentGroupId || *group->parentGroupId != ROOT_ID) {
        c.groups.setGroupParent(groupId, ROOT_ID);
    }
    c.groups.updateGroup(groupId, [&](MovableGroupRecord& g) { g.triggerSlideId = slideId; });
}

void dropGroupOnPage(SimulationServices& c, const std::string& groupId, int slideId, bool copy) {
    if (!findSlide(c.slides, slideId)) {
        return;
    }
    if (copy) {
        // The target page is opened only when a copy was made; a plain move leaves the open page
        // as it is.
        if (c.groups.duplicateGroupToPage(groupId, slideId)) {
            c.groups.setOpenPageKey(slideId);
        }
        return;
    }
    moveGroupToPage(c, groupId, slideId);
}

void dropGroupOnColumn(SimulationServices& c, const std::string& groupId) {
    const std::optional<int> page = openSlide(c);
    const MovableGroupRecord* group = findGroup(c.groups.state().groups, groupId);
    if (!page || !group || isRootGroup(*group)) {
        return;
    }
    // Lifts a nested group out of its parent before the open page is set, since the page of a
    // group counts only at the top level.
    c.groups.setGroupParent(groupId, ROOT_ID);
    c.groups.updateGroup(groupId, [&](MovableGroupRecord& g) { g.triggerSlideId = page; });
}

void playSlidePage(SimulationServices& c, int slideId) {
    const SlideRecord* slide = findSlide(c.slides, slideId);
    if (!slide) {
        return;
    }
    // The hold left on this slide's motions is cleared before the slide is played; the motions
    // themselves are started from the callback given to playSlide.
    c.scene.clearMovablePlayHoldForSlide(slideId);
    // The callback holds the scene and the id, not `c` or the slide pointer, so only the scene has
    // to outlive it.
    SimulationScene* scene = &c.scene;
    c.scene.playSlide(*slide, [scene, slideId] { scene->startMovablePlayBySlide(slideId); });
}

// Lays the end poses of the slide's motions over its base poses. With base a, b and end b, c, the
// result has a from the base and b and c from the end, so objects that no motion touches keep
// their base pose.
ObjectPoses slideBakedPoses(const SimulationServices& c, const SlideRecord& slide) {
    const ObjectPoses base = posesOf(slide.baseObjectPoses);
    ObjectPoses result = base;
    const ObjectPoses end = slideEndPoses(slide.id, c.groups.state().groups,
                                          c.design.objects.plainRecords(), base);
    for (const auto& [id, pose] : end) {
        result[id] = pose;
    }
    return result;
}

void addContinuationSlide(SimulationServices& c, int slideId) {
    const SlideRecord* from = findSlide(c.slides, slideId);
    if (!from) {
        return;
    }
    // The new slide takes over camera, visible layers and final poses, so it begins where the old
    // one stops. All of it is copied before addSlide, because `from` points into the list that
    // call changes.
    SlideRecord next;
    next.name = t("panel.simulation.continuationSlideName", {{"base", from->name}});
    next.camera = from->camera;
    next.visibleLayerIds = from->visibleLayerIds;
    next.baseObjectPoses = poseList(slideBakedPoses(c, *from));
    const SlideRecord added = c.slides.addSlide(std::move(next), slideId);
    c.groups.setOpenPageKey(added.id);
}

void rebakeContinuation(SimulationServices& c, int slideId) {
    const std::ptrdiff_t at = slideIndex(c.slides, slideId);
    // Covers three cases: a missing slide (-1), the first slide (0), which has none before it, and
    // a slide without baked poses, which is no continuation.
    if (at <= 0 || !c.slides.state().slides[at].baseObjectPoses) {
        return;
    }
    // The slide that stands before it now is used, which after reordering need not be the one it
    // was made from.
    const SlideRecord before = c.slides.state().slides[at - 1];
    const auto poses = poseList(slideBakedPoses(c, before));
    c.slides.updateSlide(slideId, [&](SlideRecord& s) { s.baseObjectPoses = poses; });
    notify(t("panel.simulation.rebakeDone"), {ToastSeverity::Success, 2000, std::nullopt});
}

void removeSlidePage(SimulationServices& c, int slideId) {
    // The position is taken before the deletion, as the slide cannot be found afterwards.
    const std::ptrdiff_t at = slideIndex(c.slides, slideId);
    if (at < 0) {
        return;
    }
    MovableGroupStore* groups = &c.groups;
    SlideStore* slides = &c.slides;
    auto reopen = [groups, slides, slideId, at](bool removed) {
        // Another page opened in the meantime, or a refused deletion, leaves the open page alone.
        if (!removed || groups->state().openPageKey != slideId) {
            return;
        }
        const auto& list = slides->state().slides;
        if (list.empty()) {
            groups->setOpenPageKey(std::nullopt);
            return;
        }
        // Opens the slide before the removed one: position 2 leads to 1, and position 0 stays 0,
        // where the next slide has moved up. The upper bound covers a list that has become shorter
        // while the question was open.
        const std::size_t index = std::min<std::size_t>(std::max<std::ptrdiff_t>(0, at - 1),
                                                        list.size() - 1);
        groups->setOpenPageKey(list[index].id);
    };
    // A deletion supplied by the services takes the place of the question below and gets the same
    // follow-up.
    if (c.deleteSlide) {
        c.deleteSlide(slideId, reopen);
        return;
    }
    deleteSlideAsking(c.slides, c.groups, c.design.objects, slideId, reopen);
}

void removeGroupAsking(SimulationServices& c, const std::string& groupId) {
    const std::vector<std::string> members = groupSubtree(c.groups.state().groups, groupId);
    if (members.empty()) {
        return;
    }
    MovableGroupStore* groups = &c.groups;
    ObjectStore* objects = &c.design.objects;
    auto remove = [groups, objects, groupId](bool confirmed) {
        if (!confirmed) {
            return;
        }
        std::vector<MovableGroupRecord> removed;
        // The subtree is read again, as it may have changed while the question was open. The
        // records are copied before removeGroup because the history step needs them after they
        // have left the store.
        for (const std::string& id : groupSubtree(groups->state().groups, groupId)) {
            if (const MovableGroupRecord* g = findGroup(groups->state().groups, id)) {
                removed.push_back(*g);
            }
        }
        groups->removeGroup(groupId);
        objects->recordGroupRemoval(removed);
    };
    // With a single member no descendants would be lost, so nothing is asked.
    if (members.size() == 1) {
        remove(true);
        return;
    }
    const MovableGroupRecord* group = findGroup(c.groups.state().groups, groupId);
    std::string name = group->name;
    // An unnamed group appears in the question under the default name of its kind.
    if (name.empty()) {
        name = t(group->kind == "move" ? "panel.simulation.defaultSlideName"
                                       : "panel.simulation.defaultRotateName");
    }
    ConfirmOptions question;
    question.title = t("panel.simulation.removeGroupConfirmTitle");
    question.message = t("panel.simulation.removeGroupConfirmTpl",
                         {{"name", name}, {"count", members.size()}});
    question.confirmLabel = t("panel.simulation.removeGroup");
    confirmDialog(question, remove);
}

// Returns an empty id when the parent is gone. No slide is set on the new group, since a nested
// group goes with its parent's page.
std::string addChildGroup(SimulationServices& c, const std::string& parentId,
                          const std::string& kind) {
    if (!findGroup(c.groups.state().groups, parentId)) {
        return {};
    }
    return c.groups.addGroup(kind, "", parentId, newGroupAxisPosition(c));
}

bool canPasteGroup(const SimulationServices& c) {
    const std::optional<std::string>& copied = c.groups.state().copiedGroupId;
    // The copied id stays in the state when its group is removed, so the group is looked up as
    // well.
    return copied && findGroup(c.groups.state().groups, *copied);
}

void pasteGroupToPage(SimulationServices& c, int slideId) {
    // canPasteGroup also ensures that copiedGroupId holds a value before it is dereferenced below.
    if (!canPasteGroup(c) || !findSlide(c.slides, slideId)) {
        return;
    }
    if (c.groups.duplicateGroupToPage(*c.groups.state().copiedGroupId, slideId)) {
        c.groups.setOpenPageKey(slideId);
    }
}

// Data of the motion tree takes precedence: when it is present but unreadable the drop fails, and
// the object data is not tried. The zone matters only for a dragged group; targets and objects
// always go into the row's group.
bool dropOnGroup(SimulationServices& c, const std::string& groupId, GroupDropZone zone,
                 const std::optional<std::string>& simTreeText,
                 const std::optional<std::string>& objectTreeText,
                 const std::function<void(const std::string&)>& expand) {
    const std::vector<MovableGroupRecord>& groups = c.groups.state().groups;
    if (!findGroup(groups, groupId)) {
        return false;
    }
    if (simTreeText) {
        const std::optional<SimTreeDragPayload> payload = parseSimTreeDrag(*simTreeText);
        if (!payload) {
            return false;
        }
        if (payload->kind == SimTreeDragPayload::Kind::Target) {
            // Items of groups or targets gone since the drag began are dropped.
            std::vector<TargetMove> items = payload->items;
            std::erase_if(items, [&](const TargetMove& item) {
                const MovableGroupRecord* from = findGroup(groups, item.fromGroupId);
                return !from || std::find(from->targetObjectIds.begin(),
                                          from->targetObjectIds.end(),
                                          item.objectId) == from->targetObjectIds.end();
            });
            if (items.empty()) {
                return false;
            }
            // A copy, because `groups` refers to the live list and will show the change. Comparing
            // the two makes a drop that alters nothing report false.
            const auto before = groups;
            c.groups.moveTargets(items, groupId);
            return c.groups.state().groups != before;
        }
        if (!findGroup(groups, payload->groupId)) {
            return false;
        }
        // In the middle the dragged group becomes a child, and the row is expanded only if the
        // store accepted the move. At the edges it is placed beside the row instead.
        if (zone == GroupDropZone::Into) {
            const bool moved = c.groups.setGroupParent(payload->groupId, groupId);
            if (moved && expand) {
                expand(groupId);
            }
            return moved;
        }
        return c.groups.moveGroupRelative(payload->groupId, groupId,
                                          zone == GroupDropZone::Before ? RelativePlace::Before
                                                                        : RelativePlace::After);
    }
    if (!objectTreeText) {
        return false;
    }
    std::vector<std::string> ids = readTreeDragObjectIds(*objectTreeText);
    // Objects deleted since the drag began are dropped, and a drop with none left is refused.
    std::erase_if(ids, [&](const std::string& id) { return !c.design.objects.findObject(id); });
    if (ids.empty()) {
        return false;
    }
    c.groups.addTargets(groupId, ids);
    if (expand) {
        expand(groupId);
    }
    return true;
}

}  // namespace tevro
