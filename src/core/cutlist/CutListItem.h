// The common part of the items the cut-list view stacks from top to bottom: a
// section title or a stock piece with its parts. The drawing itself lives in the
// view layer; this record holds what the layout and the packers reason about.
#pragma once

namespace tevro {

enum class CutListItemKind {
    TitleLine,   // a section title of the cut-list view
    CutDiagram,  // a stock piece with its parts
};

struct CutListItem {
    virtual ~CutListItem() = default;

    struct Vector3 {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    struct Vector2 {
        double x = 0;
        double y = 0;
    };

    CutListItemKind Type = CutListItemKind::CutDiagram;
    // Anchor of the item in the layout plane.
    Vector3 Location;
    // Extent of the item; a plain item has none until a subclass fills it.
    Vector2 ItemSize;
    // Running number the view gives a stock piece when it creates it.
    int BaseID = -1;
};

}  // namespace tevro
