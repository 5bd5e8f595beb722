// What the frame asks of the cut list: building it from the design, the parts
// selected in its view, the mirror and turn operations on them, the custom stock
// lengths, and word of every change. The view that draws the list comes later;
// until then the empty manager stands in, with nothing built and nothing selected.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Subscription.h"
#include "core/project/ProjectFile.h"
#include "core/records/ObjectType.h"

namespace tevro {

class BaseModel;

// A part selected in the cut-list view, by the design object it was cut for.
struct SelectedCutListPart {
    std::string objectId;
    ObjectType objectType = ObjectType::Lumber;
};

class CutListManager {
  public:
    virtual ~CutListManager() = default;

    // Builds the list from the design's objects; keepCamera leaves the view where it is.
    virtual void CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                bool keepCamera) = 0;
    virtual std::vector<SelectedCutListPart> GetSelectedParts() const = 0;
    // "reverseTB", "reverseLR" or "rotate90"; nothing without a selection.
    virtual void ApplyPartsOperation(const std::string& operation) = 0;
    // The stock pieces the user gave a length of their own.
    virtual std::vector<CutListBaseOverride> SerializeBaseOverrides() const = 0;
    virtual Subscription subscribeChange(std::function<void()> listener) = 0;
};

}  // namespace tevro
