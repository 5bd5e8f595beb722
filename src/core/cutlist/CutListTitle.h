// The title line above the stock pieces of one stock kind.
#pragma once

#include "core/cutlist/CutListDrawingCache.h"
#include "core/cutlist/CutListItem.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/cutListDrawing.h"

#include <string>

namespace tevro {

inline constexpr double CUT_LIST_TITLE_HEIGHT = 0.06;

class CutListTitle : public CutListItem {
  public:
    CutListTitle();

    void Dispose() {
        _textObject.Dispose();
        _drawing.invalidate();
    }
    void SetText(const std::string& text);
    const std::string& ID() const { return _id; }
    void SetID(std::string id) { _id = std::move(id); }
    const std::string& Text() const { return _text; }
    void SetLocation(const Vec3& location);
    const DrawingText& TextObject() const { return _textObject; }
    SceneObject Objects() const;
    // The same group, kept until the text changes (a move only moves it).
    CutListItemDrawing Drawing() const;

  private:
    DrawingText _textObject;
    std::string _id;
    std::string _text;
    CutListDrawingCache _drawing;
};

}  // namespace tevro
