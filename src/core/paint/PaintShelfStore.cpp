/*
 * Keeps the user's shelf, the project's snapshot and the DIY catalogue as one state, changed
 * through update(). Edits look the id up first and return without an update when there is nothing
 * to do, so timestamps move only on real changes. Recording a used paint copies it into the
 * snapshot, and lookups try the shelf before that copy, so a paint deleted from the shelf still
 * resolves in projects that used it. Only that recording calls markDirty; shelf edits leave the
 * document unmarked.
 */
#include "core/paint/PaintShelfStore.h"

#include <algorithm>
#include <unordered_set>

#include "core/paint/paintCatalogs.h"
#include "core/paint/paintJson.h"
#include "core/records/newUuid.h"

namespace tevro {
namespace {

// The result points into the vector, so it holds only until that list next changes.
const Paint* paintWithId(const std::vector<Paint>& paints, const std::string& id) {
    const auto it =
        std::find_if(paints.begin(), paints.end(), [&](const Paint& p) { return p.id == id; });
    return it == paints.end() ? nullptr : &*it;
}

}  // namespace

PaintShelfStore::PaintShelfStore(std::function<void()> markDirty, Clock now)
    : _markDirty(std::move(markDirty)), _now(now ? std::move(now) : Clock(isoTimeNow)) {
    // Runs after _now is set, because emptyShelf reads the clock.
    update([&](PaintShelfState& s) {
        s.presetDiy = DIY_PAINT_CATALOG;
        s.shelf = emptyShelf(USER_SHELF_ID, USER_SHELF_NAME);
        s.snapshot = emptyShelf(SNAPSHOT_SHELF_ID, SNAPSHOT_SHELF_ID);
    });
}

PaintShelf PaintShelfStore::emptyShelf(const char* id, const char* name) const {
    PaintShelf shelf;
    shelf.id = id;
    shelf.name = name;
    // One clock reading serves both, so a fresh shelf has equal times.
    shelf.createdAt = shelf.updatedAt = _now();
    return shelf;
}

void PaintShelfStore::restoreShelf(const PaintShelf& shelf) {
    update([&](PaintShelfState& s) { s.shelf = withUserShelfIdentity(shelf); });
}

void PaintShelfStore::addPaintToShelf(const Paint& paint) {
    if (paintWithId(state().shelf.paints, paint.id)) {
        return;
    }
    update([&](PaintShelfState& s) {
        s.shelf.paints.push_back(paint);
        s.shelf.updatedAt = _now();
    });
}

void PaintShelfStore::updatePaintInShelf(const Paint& paint) {
    if (!paintWithId(state().shelf.paints, paint.id)) {
        return;
    }
    update([&](PaintShelfState& s) {
        for (Paint& p : s.shelf.paints) {
            if (p.id == paint.id) {
                // Replaces the whole record in its place, extra members included; whatever the
                // caller leaves out is lost.
                p = paint;
                break;
            }
        }
        s.shelf.updatedAt = _now();
    });
}

void PaintShelfStore::deletePaintFromShelf(const std::string& paintId) {
    if (!paintWithId(state().shelf.paints, paintId)) {
        return;
    }
    update([&](PaintShelfState& s) {
        std::erase_if(s.shelf.paints, [&](const Paint& p) { return p.id == paintId; });
        s.shelf.updatedAt = _now();
    });
}

void PaintShelfStore::restoreSnapshot(const PaintShelf& shelf) {
    update([&](PaintShelfState& s) {
        s.snapshot = shelf;
        // Identity is forced whatever the project file held; paints, times and extra members stay
        // as given.
        s.snapshot.id = SNAPSHOT_SHELF_ID;
        s.snapshot.name = SNAPSHOT_SHELF_ID;
        s.snapshot.isPreset = false;
    });
}

void PaintShelfStore::clearSnapshot() {
    update([&](PaintShelfState& s) { s.snapshot = emptyShelf(SNAPSHOT_SHELF_ID, SNAPSHOT_SHELF_ID); });
}

void PaintShelfStore::recordPaintUsage(const std::string& paintId, const Paint& paint) {
    if (paintWithId(state().snapshot.paints, paintId)) {
        return;
    }
    const Paint* onShelf = paintWithId(state().shelf.paints, paintId);
    Paint copy = onShelf ? *onShelf : paint;
    // The fallback paint may carry another id; without this, the duplicate check above and later
    // lookups by paintId would miss the copy.
    copy.id = paintId;
    update([&](PaintShelfState& s) {
        s.snapshot.paints.push_back(std::move(copy));
        s.snapshot.updatedAt = _now();
    });
    if (_markDirty) {
        _markDirty();
    }
}

ImportAppendCounts PaintShelfStore::appendImportedPaints(const std::vector<Paint>& incoming) {
    // One update for the whole import, and ids looked up in a set: a paint at a
    // time walked the shelf twice and told every listener each time.
    ImportAppendCounts counts;
    std::unordered_set<std::string> ids;
    ids.reserve(state().shelf.paints.size() + incoming.size());
    for (const Paint& p : state().shelf.paints) {
        ids.insert(p.id);
    }
    std::vector<const Paint*> added;
    for (const Paint& paint : incoming) {
        // The set starts with the shelf's ids and grows here, so repeats within the import are
        // caught too: shelf {a} with incoming a, b, b gives added 1, skipped 2.
        if (ids.insert(paint.id).second) {
            added.push_back(&paint);
        } else {
            ++counts.skipped;
        }
    }
    counts.added = static_cast<int>(added.size());
    // Nothing new means no update, and updatedAt stays as it was.
    if (added.empty()) {
        return counts;
    }
    update([&](PaintShelfState& s) {
        s.shelf.paints.reserve(s.shelf.paints.size() + added.size());
        for (const Paint* paint : added) {
            s.shelf.paints.push_back(*paint);
        }
        s.shelf.updatedAt = _now();
    });
    return counts;
}

const Paint* PaintShelfStore::findPaint(const std::string& id) const {
    if (const Paint* p = paintWithId(state().shelf.paints, id)) {
        return p;
    }
    return paintWithId(state().snapshot.paints, id);
}

std::optional<Paint> PaintShelfStore::resolvePaint(const std::optional<std::string>& id) const {
    const Paint* p = id ? findPaint(*id) : nullptr;
    return p ? std::optional<Paint>(*p) : std::nullopt;
}

}  // namespace tevro
