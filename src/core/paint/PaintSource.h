// The one way the program reads paints: by id (the user's shelf first, then
// the copy the project keeps) and the paints on the user's shelf. Until the
// paint shelf stands behind it, the program's source knows no paint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/paint/Paint.h"

namespace tevro {

class PaintSource {
  public:
    virtual ~PaintSource() = default;
    // No id gives none; otherwise the shelf's paint, else the project's, else none.
    virtual std::optional<Paint> resolvePaint(const std::optional<std::string>& id) const = 0;
    virtual std::vector<Paint> shelfPaints() const = 0;
};

// A shelf and the project's snapshot held as lists.
class ListedPaints : public PaintSource {
  public:
    ListedPaints(std::vector<Paint> shelf = {}, std::vector<Paint> snapshot = {})
        : _shelf(std::move(shelf)), _snapshot(std::move(snapshot)) {}

    std::optional<Paint> resolvePaint(const std::optional<std::string>& id) const override;
    std::vector<Paint> shelfPaints() const override { return _shelf; }

  private:
    std::vector<Paint> _shelf;
    std::vector<Paint> _snapshot;
};

// The program's source; empty lists until another is set.
const PaintSource& paintSource();
// Puts `source` behind paintSource() (null: the empty one again); the caller
// keeps it alive while it is set. Returns the one it replaces.
const PaintSource* setPaintSource(const PaintSource* source);

}  // namespace tevro
