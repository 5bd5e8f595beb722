// The cut list's state a project keeps, written from a built list and put back
// into one: where each part lies on which stock piece and how it is mirrored,
// the stock pieces' own lengths (a legacy design's too), and the typed saw-cut count.
#pragma once

#include "core/cutlist/CutListDiagram.h"
#include "core/project/ProjectFile.h"
#include "core/project/importLegacyProjectXml.h"

#include <optional>
#include <vector>

namespace tevro {

// A stock piece's ordinal among the pieces of its stock key, in list order.
std::vector<int> cutListBaseOrdinals(const CutListDiagram& diagram);

std::vector<CutListLayoutEntry> SerializeLayouts(const CutListDiagram& diagram);
std::vector<CutListBaseOverride> SerializeBaseOverrides(const CutListDiagram& diagram);

// Lengths that match no piece (by stock key and ordinal) are ignored. True
// when any piece took one; the list is laid out again then.
bool ApplyBaseOverrides(CutListDiagram& diagram, const std::vector<CutListBaseOverride>& entries);
// Matched by the stock's display name, standard size (within 0.5 mm) and the
// piece's ordinal; a legacy length no piece takes is dropped.
bool ApplyLegacyBaseOverrides(CutListDiagram& diagram,
                              const std::vector<LegacyBaseOverride>& entries);

// Nothing or a value that is not finite: no count; otherwise max(0, rounded).
std::optional<int> normalizedCutCount(std::optional<double> count);

}  // namespace tevro
