/*
 * Applies hand edits to the cut list and finds the corners that dragged and dropped parts snap to.
 * EditCutListParts places sheet parts freely after a bounds check, but treats one-dimensional
 * stock as a row in which a part is swapped, moved to the end or appended to another piece.
 * DivideCutListBase moves a part to a new piece instead. SnapGhost and SnapPosition search corners
 * in the same order; the first returns a moved centre, the second moves the part itself. Corners
 * run round the rectangle: 0 at low x and low z, 1 at high z, 2 opposite 0, 3 at high x.
 */
#include "core/cutlist/cutListHandEdits.h"

#include <cmath>

namespace tevro {

namespace {

bool onLeft(int corner) {
    return corner == 0 || corner == 3;
}
bool onTop(int corner) {
    return corner == 0 || corner == 1;
}

PointXZ operator-(PointXZ a, PointXZ b) {
    return {a.x - b.x, a.z - b.z};
}

// Sheets measure straight; on one-dimensional stock only the length counts.
double reach(PointXZ offset, bool oneDimensional) {
    return oneDimensional ? std::fabs(offset.z) : std::hypot(offset.x, offset.z);
}

PointXZ ghostCorner(PointXZ c, double across, double along, int n) {
    const double x0 = c.x - across / 2;
    const double z0 = c.z - along / 2;
    switch (n) {
        case 1: return {x0, z0 + along};
        case 2: return {x0 + across, z0 + along};
        case 3: return {x0 + across, z0};
        default: return {x0, z0};
    }
}

void moveBy(CutListParts& part, PointXZ offset) {
    Vec3 at = part.RelativeLocation();
    at.x += offset.x;
    at.z += offset.z;
    part.SetRelativeLocation(at);
}

// Puts the part on the piece at a place of the caller's, with no check.
CutListParts* placeOn(CutListBase& onto, std::unique_ptr<CutListParts> part,
                      std::optional<Vec3> at) {
    // The raw pointer is kept because the add may take over the unique_ptr. With no place given,
    // the part stays where AddCutListPart put it. The remainder is recalculated last, so that it
    // reflects the final place.
    CutListParts* kept = part.get();
    if (!onto.AddCutListPart(part, false)) {
        return nullptr;
    }
    if (at) {
        kept->SetRelativeLocation(*at);
    }
    onto.recalcRemain();
    return kept;
}

void dropEmptied(CutListDiagram& diagram, CutListBase& from) {
    if (from.HasParts()) {
        return;
    }
    // The key is copied before the removal, so the title line can be remade without touching the
    // removed piece.
    const std::string key = from.GetBaseStandardID();
    diagram.RemoveBase(from);
    diagram.RemakeTitlelineObject(key);
}

bool editTwoDim(CutListDiagram& diagram, const CutListDrop& drop) {
    CutListParts& part = *drop.part;
    CutListBase& onto = *drop.onto;
    const Vec3 s = part.Size();
    const double W = onto.BaseWidth();
    double x = drop.ghostCenter.x - s.x / 2;
    const double z = drop.ghostCenter.z - s.z / 2;
    // A part with ReverseTB counts x from the opposite edge: on a sheet 0.9 wide, a part 0.3 wide
    // at x 0.1 is stored at 0.9 - 0.1 - 0.3 = 0.5.
    if (part.ReverseTB() && W > 0) {
        x = W - x - s.x;
    }
    constexpr double EDGE = CUT_LIST_SHEET_EDGE_TOLERANCE;
    // This test must stay ahead of RemoveCutListPart, so that a refused drop leaves both pieces
    // untouched.
    if (x < -EDGE || z < -EDGE || x + s.x > W + EDGE || z + s.z > onto.effectiveLengthZ() + EDGE) {
        return false;
    }
    std::unique_ptr<CutListParts> taken = drop.from->RemoveCutListPart(part);
    CutListParts* placed = placeOn(onto, std::move(taken), Vec3{x, 0, z});
    if (drop.from != drop.onto) {
        dropEmptied(diagram, *drop.from);
    }
    if (placed) {
        SnapPosition(onto, *placed, CUT_LIST_DROP_SNAP);
    }
    return true;
}

}  // namespace

// The along direction is tested first, so diagonal corners step along only: 0 against 2 gives {0,
// 1}, while 0 against 3 gives {1, 0}. Among corners 0 to 3, only equal ones give nothing.
std::optional<CornerStep> cornerAdjacency(int a, int b) {
    if (onLeft(a) && !onLeft(b)) {
        return CornerStep{0, 1};
    }
    if (!onLeft(a) && onLeft(b)) {
        return CornerStep{0, -1};
    }
    if (onTop(a) && !onTop(b)) {
        return CornerStep{1, 0};
    }
    if (!onTop(a) && onTop(b)) {
        return CornerStep{-1, 0};
    }
    return std::nullopt;
}

bool EditCutListParts(CutListDiagram& diagram, const CutListDrop& drop) {
    if (!drop.part || !drop.from || !drop.onto ||
        drop.from->GetBaseStandardID() != drop.onto->GetBaseStandardID()) {
        return false;
    }
    if (!drop.onto->isOneDimensional()) {
        return editTwoDim(diagram, drop);
    }
    if (drop.from == drop.onto) {
        // On the same one-dimensional piece only the order can change, so a part dropped on itself
        // is refused.
        if (drop.ontoPart == drop.part) {
            return false;
        }
        if (drop.ontoPart) {
            drop.from->ExchangeCutListPart(*drop.part, *drop.ontoPart);
        } else {
            drop.from->MoveCutListPartToEnd(*drop.part);
        }
        return true;
    }
    std::unique_ptr<CutListParts> taken = drop.from->RemoveCutListPart(*drop.part);
    if (!taken) {
        return false;
    }
    placeOn(*drop.onto, std::move(taken), std::nullopt);
    dropEmptied(diagram, *drop.from);
    return true;
}

bool DivideCutListBase(CutListDiagram& diagram, CutListParts& part) {
    CutListBase* from = diagram.BaseOf(part);
    if (!from || from->PartsList().size() < 2 || !part.HasPartsObject()) {
        return false;
    }
    const bool oneDimensional = from->isOneDimensional();
    const Vec3 at = part.RelativeLocation();
    // CutOffset is in scene units but the constructor takes millimetres, hence the factor. The
    // place and the stock object are read from the part before it leaves its old piece.
    auto base = std::make_unique<CutListBase>(from->CutOffset() * CutListUnits::MM_PER_SCENE_UNIT);
    base->SetBaseObject(part.PartsObject());
    std::unique_ptr<CutListParts> taken = from->RemoveCutListPart(part);
    placeOn(*base, std::move(taken),
            oneDimensional ? std::optional<Vec3>(Vec3{at.x, 0, 0}) : std::optional<Vec3>(at));
    const std::string key = base->GetBaseStandardID();
    diagram.insertBaseAtSameStandard(std::move(base));
    diagram.RemakeTitlelineObject(key);
    return true;
}

std::optional<PointXZ> SnapGhost(const CutListBase& onto, const CutListParts* dragged,
                                 PointXZ center, double across, double along, double distance) {
    const bool oneDim = onto.isOneDimensional();
    const double k = onto.CutOffset();
    const auto moved = [&](PointXZ offset) {
        return oneDim ? PointXZ{center.x, center.z + offset.z}
                      : PointXZ{center.x + offset.x, center.z + offset.z};
    };
    // The search returns the first corner within the distance, not the closest: ghost corners go
    // from 0 to 3, and for each the stock's own corner comes before the neighbours'.
    for (int r = 0; r < 4; ++r) {
        const PointXZ corner = ghostCorner(center, across, along, r);
        // Corners 2 and 3 share their z with 1 and 0, so on one-dimensional stock they would only
        // repeat the test.
        if (!oneDim || r < 2) {
            const PointXZ offset = onto.getCornerVertex(r) - corner;
            if (reach(offset, oneDim) < distance) {
                return moved(offset);
            }
        }
        for (int a = 0; a < 4; ++a) {
            const auto step = a == r ? std::nullopt : cornerAdjacency(r, a);
            if (!step || (oneDim && step->dz == 0)) {
                continue;
            }
            for (const auto& other : onto.PartsList()) {
                // The dragged part can still be in this list, and the ghost would otherwise snap
                // to its old place.
                if (other.get() == dragged) {
                    continue;
                }
                const PointXZ offset = other->getCornerVertex(a) - corner;
                if (reach(offset, oneDim) < distance) {
                    // The distance is measured to the bare corner and the kerf is added
                    // afterwards. With a kerf of 0.003, a left end at z 0.52 near a neighbour's
                    // right end at 0.50 moves by -0.02 + 0.003, to 0.503.
                    return moved({offset.x + step->dx * k, offset.z + step->dz * k});
                }
            }
        }
    }
    return std::nullopt;
}

bool SnapPosition(CutListBase& onto, CutListParts& part, double distance) {
    if (onto.isOneDimensional()) {
        return false;
    }
    const double k = onto.CutOffset();
    for (int n = 0; n < 4; ++n) {
        const PointXZ corner = part.getCornerVertex(n);
        // Like corners are compared here, so the part lands flush in the sheet's corner with no
        // kerf added.
        const PointXZ toSheet = onto.getCornerVertex(n) - corner;
        if (reach(toSheet, false) < distance) {
            moveBy(part, toSheet);
            return true;
        }
        for (int i = 0; i < 4; ++i) {
            const auto step = i == n ? std::nullopt : cornerAdjacency(n, i);
            if (!step) {
                continue;
            }
            for (const auto& other : onto.PartsList()) {
                // The part is already on the piece when this runs and would match its own corners.
                if (other.get() == &part) {
                    continue;
                }
                const PointXZ offset = other->getCornerVertex(i) - corner;
                if (reach(offset, false) < distance) {
                    moveBy(part, {offset.x + step->dx * k, offset.z + step->dz * k});
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace tevro
