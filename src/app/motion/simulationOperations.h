// The operations of the simulation panel over the group and slide stores:
// adopting groups without a page, adding motions, moving groups between
// pages, playing a page, continuation slides and their poses, and removals.
// Store writes are immediate; only removals enter the document history.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/motion/simTreeDrag.h"
#include "core/model/motionSchedule.h"
#include "core/records/SlideRecord.h"

namespace tevro {

struct DesignStores;
class MovableGroupStore;
class SimulationScene;
class SlidePlayer;
class SlideStore;

// Removes a slide the way every slide deletion of the program goes (asking
// when it has motions, one undo step); `done(true)` once it is gone.
using SlideDeletion = std::function<void(int slideId, std::function<void(bool removed)> done)>;

struct SimulationServices {
    MovableGroupStore& groups;
    SlideStore& slides;
    DesignStores& design;
    SlidePlayer& slidePlayer;
    SimulationScene& scene;
    SlideDeletion deleteSlide;  // without it: `deleteSlideAsking`
};

// Top-level groups without an existing slide go onto a new slide of the view,
// which opens; nothing else changes.
void adoptOrphanGroups(SimulationServices& c);
// Onto the open page, or a new slide of the view (with the sound and the
// toast) when none is open; the new group is selected. Its id.
std::string addMotionGroup(SimulationServices& c, const std::string& kind);
// The orbit target on the floor.
Vec3 newGroupAxisPosition(const SimulationServices& c);
void moveGroupToPage(SimulationServices& c, const std::string& groupId, int slideId);
// A group dropped on a page header: moved there, or with `copy` its subtree
// copied there and the page opened.
void dropGroupOnPage(SimulationServices& c, const std::string& groupId, int slideId, bool copy);
// A group dropped on the column's free area joins the open page at the top.
void dropGroupOnColumn(SimulationServices& c, const std::string& groupId);
void playSlidePage(SimulationServices& c, int slideId);
ObjectPoses slideBakedPoses(const SimulationServices& c, const SlideRecord& slide);
void addContinuationSlide(SimulationServices& c, int slideId);
void rebakeContinuation(SimulationServices& c, int slideId);
// Through the slide deletion; the open page then moves to the slide before.
void removeSlidePage(SimulationServices& c, int slideId);
// Asks first when child groups go with it; one undo step.
void removeGroupAsking(SimulationServices& c, const std::string& groupId);
// A child of the group, expanded and selected by the caller; its id.
std::string addChildGroup(SimulationServices& c, const std::string& parentId,
                          const std::string& kind);
// Paste is possible while the copied group exists.
bool canPasteGroup(const SimulationServices& c);
void pasteGroupToPage(SimulationServices& c, int slideId);

// A drop of motion-tree or object-tree data on a group row; true when it
// changed something. `expand` hears the group to open.
bool dropOnGroup(SimulationServices& c, const std::string& groupId, GroupDropZone zone,
                 const std::optional<std::string>& simTreeText,
                 const std::optional<std::string>& objectTreeText,
                 const std::function<void(const std::string&)>& expand);

}  // namespace tevro
