// The cut list as drawn: section titles and stock pieces, top to bottom, built
// from the design's objects with a packing mode, laid out in the view's layout
// frame (x down the page, z to the left), with the parts selected in it.
#pragma once

#include "core/cutlist/CutListBase.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/CutListTitle.h"
#include "core/project/ProjectFile.h"

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tevro {

inline constexpr double CUT_LIST_TITLE_GAP = 0.04;
inline constexpr double CUT_LIST_BASE_GAP = 0.08;
inline constexpr double CUT_LIST_MIN_FIT_LENGTH = 1.5;

// How a new list treats the parts of the one before.
enum class CutListRebuild {
    Fresh,               // every part made again from its object
    KeepUnchangedParts,  // a part whose object is unchanged is kept, drawing and all
};

struct CutListCameraFit {
    double zoom = 1;  // pixels per metre
    double x = 0;     // camera and target, in the layout's world
    double z = 0;
};

class CutListDiagram {
  public:
    using Items = std::vector<std::unique_ptr<CutListItem>>;

    // The label of a part (empty: none) and the document's text scale.
    std::function<std::string(const CutListParts&)> labelText;
    double textScale = 1;
    // The view's zoom in pixels per metre, 0 while not known (see cutListLabelScale).
    double zoom = 0;
    // The folders, for the parts' folder colours.
    std::span<const LayerRecord> layers;

    // Keeping unchanged parts suits a change of how the list is packed (the
    // kerf, the packing mode), where the design and its standards stay as they were.
    void CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects, PackingMode mode,
                        double kerfMm, CutListRebuild rebuild = CutListRebuild::Fresh);
    void Clear();
    // Builds the list from a saved layout: each entry's part on its piece (stock
    // key and ordinal) where it was saved, then the objects the layout does not
    // name by the greedy rule. Entries for objects gone from the cut list are dropped.
    void RestoreItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                         const std::vector<CutListLayoutEntry>& layouts, double kerfMm);

    const Items& ItemList() const { return _itemList; }
    std::vector<CutListBase*> Bases() const;
    std::vector<CutListTitle*> Titles() const;

    static std::vector<const BaseModel*> GetSortedModels(
        const std::vector<std::unique_ptr<BaseModel>>& objects);
    int AddCutListParts(std::unique_ptr<CutListParts> part, int nextBaseId, bool check,
                        double kerfMm);
    int addBoardsAligned(const std::vector<const BaseModel*>& sheets, int nextBaseId,
                         PackingMode mode, double kerfMm);
    void insertBaseAtSameStandard(std::unique_ptr<CutListBase> base);
    // Disposes of the piece and takes it out of the list.
    void RemoveBase(const CutListBase& base);
    // The section title of a stock key: gone with its last piece, else named
    // after the first piece left.
    void RemakeTitlelineObject(const std::string& stockKey);
    void CreateTitlelineObject();
    // Stacks the items down the page; parts follow their pieces.
    void Update();
    void repackAllBases();
    void leftPackAllBases();
    void leftPackBasesOfSelectedParts();
    void refreshAllLabels();
    // A new zoom resizes the labels; true when one changed.
    bool applyLabelZoom(double zoomPxPerMetre);
    void RefreshFolderColors();
    // The lengths written in the drawing (titles, widths, lengths, what is left
    // of each piece) again, in the length unit now in force.
    void RefreshLengthTexts();

    // The drawing item by item in the list's order (a stock piece, then its
    // parts), in layout coordinates; each is kept by its item until it changes.
    std::vector<CutListItemDrawing> ItemDrawings() const;
    // The layout turned a quarter about the vertical, so layout x runs down the
    // page and layout -z to the right.
    static Quat LayoutToWorld();

    // The camera that shows the longest stock (at least 1.5 m) over 1/1.2 of
    // the width, left ends 7.5 % in, the first item 40 pixels below the top.
    CutListCameraFit cameraFit(double areaWidth, double areaHeight) const;

    // The selection of the cut list (not the document's).
    const std::set<CutListParts*>& SelectedParts() const { return _selectedParts; }
    void SelectParts(const std::set<CutListParts*>& parts);
    CutListBase* BaseOf(const CutListParts& part) const;
    // Mirrors every selected part; false when nothing is selected.
    bool ApplyMirror(bool topToBottom);

  private:
    std::unique_ptr<CutListParts> makePart(const BaseModel& object);
    void takePartsForReuse();

    Items _itemList;
    // The parts of the list before, by object id, while a new one is built.
    std::unordered_map<std::string, std::unique_ptr<CutListParts>> _reusableParts;
    std::set<CutListParts*> _selectedParts;
};

}  // namespace tevro
