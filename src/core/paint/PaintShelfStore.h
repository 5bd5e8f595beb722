// The one place that knows which paints exist for the running document: the
// user's shelf (kept in its own file), the project's snapshot (copies of the
// paints the project chose, saved in the project file) and the DIY catalogue.
// Paints resolve from the shelf first, so shelf edits show wherever a paint is
// used, then from the snapshot; catalogues are never consulted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Store.h"
#include "core/paint/Paint.h"
#include "core/paint/PaintSource.h"

namespace tevro {

struct PaintShelfState {
    PaintShelf presetDiy;
    PaintShelf shelf;
    PaintShelf snapshot;
};

struct ImportAppendCounts {
    int added = 0;
    int skipped = 0;
};

class PaintShelfStore : public Store<PaintShelfState>, public PaintSource {
  public:
    using Clock = std::function<std::string()>;

    // `markDirty` marks the document changed, without an undo step.
    explicit PaintShelfStore(std::function<void()> markDirty, Clock now = {});

    void restoreShelf(const PaintShelf& shelf);
    void addPaintToShelf(const Paint& paint);
    void updatePaintInShelf(const Paint& paint);
    void deletePaintFromShelf(const std::string& paintId);
    void restoreSnapshot(const PaintShelf& shelf);
    void clearSnapshot();
    // Copies the shelf's paint of that id (else `paint`) into the snapshot
    // under `paintId`, once per id.
    void recordPaintUsage(const std::string& paintId, const Paint& paint);
    // Adds the paints whose ids are not yet on the shelf, in order.
    ImportAppendCounts appendImportedPaints(const std::vector<Paint>& incoming);

    std::optional<Paint> resolvePaint(const std::optional<std::string>& id) const override;
    std::vector<Paint> shelfPaints() const override { return state().shelf.paints; }
    // The record without a copy; null when nothing resolves.
    const Paint* findPaint(const std::string& id) const;

  private:
    PaintShelf emptyShelf(const char* id, const char* name) const;

    std::function<void()> _markDirty;
    Clock _now;
};

}  // namespace tevro
