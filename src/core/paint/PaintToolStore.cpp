/*
 * Keeps the active tool and the scope in step as either one changes. Entering the erase scope
 * swaps in the eraser and sets a loaded paint aside; leaving it directly for face or whole brings
 * that paint back. The pick scope remembers where it was entered from, and picking or loading a
 * paint returns there. Scope changes are written to storage before the state is updated, except
 * pick, which is never stored.
 */
#include "core/paint/PaintToolStore.h"

namespace tevro {

PaintToolStore::PaintToolStore(LocalStorage& storage) : _storage(storage) {
    std::optional<PaintScope> stored =
        choiceFromText(_storage.getItem(PAINT_SCOPE_KEY), PAINT_SCOPE_NAMES);
    // "pick" is never meant to be stored; anything else unknown starts at "face".
    const PaintScope scope =
        stored && *stored != PaintScope::Pick ? *stored : PaintScope::Face;
    // A stored "erase" must start with the eraser in hand, since the scope and the tool go
    // together.
    update([&](PaintToolState& s) {
        s.paintScope = scope;
        s.activeTool = scope == PaintScope::Erase ? PaintTool::eraser() : PaintTool::none();
    });
}

void PaintToolStore::writeScope(PaintScope scope) {
    // Quitting in the middle of a pick therefore leaves the last real scope in storage for the
    // next run.
    if (scope != PaintScope::Pick) {
        _storage.setItem(PAINT_SCOPE_KEY, choiceToText(scope, PAINT_SCOPE_NAMES));
    }
}

void PaintToolStore::setActiveTool(const PaintTool& tool) {
    const PaintScope scope = state().paintScope;
    // A paint cannot be applied while erasing or picking, so loading one also leaves that scope:
    // from erase to face, from a pick begun in whole back to whole. The eraser and the empty tool
    // skip this and leave the scope alone.
    if (tool.kind == PaintToolKind::Paint &&
        (scope == PaintScope::Erase || scope == PaintScope::Pick)) {
        const PaintScope next = scope == PaintScope::Pick
                                    ? state().scopeBeforePick.value_or(PaintScope::Face)
                                    : PaintScope::Face;
        writeScope(next);
        update([&](PaintToolState& s) {
            s.activeTool = tool;
            s.paintScope = next;
            s.lastPaintTool.reset();
            s.scopeBeforePick.reset();
        });
        return;
    }
    update([&](PaintToolState& s) { s.activeTool = tool; });
}

void PaintToolStore::clearActiveTool() {
    update([](PaintToolState& s) {
        s.activeTool = s.paintScope == PaintScope::Erase ? PaintTool::eraser() : PaintTool::none();
        s.lastPaintTool.reset();
        s.scopeBeforePick.reset();
    });
}

void PaintToolStore::setPaintScope(PaintScope scope) {
    const PaintToolState& now = state();
    if (scope == now.paintScope) {
        return;
    }
    if (scope == PaintScope::Pick) {
        update([](PaintToolState& s) {
            // Erase is recorded as face, so a picked paint lands in a scope that can apply it.
            s.scopeBeforePick = s.paintScope == PaintScope::Erase ? PaintScope::Face : s.paintScope;
            s.paintScope = PaintScope::Pick;
        });
        return;
    }
    writeScope(scope);
    update([scope](PaintToolState& s) {
        if (scope == PaintScope::Erase) {
            // Only a paint is set aside; an empty tool leaves nothing to restore.
            if (s.activeTool.kind == PaintToolKind::Paint) {
                s.lastPaintTool = s.activeTool;
            }
            s.activeTool = PaintTool::eraser();
        } else if (s.paintScope == PaintScope::Erase && s.lastPaintTool) {
            s.activeTool = *s.lastPaintTool;
            s.lastPaintTool.reset();
        }
        s.paintScope = scope;
        s.scopeBeforePick.reset();
    });
}

void PaintToolStore::applyPickedPaint(const PaintTool& tool) {
    // Read before the update below clears it; face stands in when no pick was under way.
    const PaintScope next = state().scopeBeforePick.value_or(PaintScope::Face);
    writeScope(next);
    update([&](PaintToolState& s) {
        s.paintScope = next;
        s.activeTool = tool;
        s.scopeBeforePick.reset();
        s.lastPaintTool.reset();
    });
}

}  // namespace tevro
