// Lists of rows rebuilt in place: a column of rows in a scroll area, its
// clickable rows, and emptying it when the rows are made again.
#pragma once

#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "app/panels/uiTheme.h"

namespace tevro {

struct ScrolledRows {
    QScrollArea* scroll;
    QWidget* rows;  // inside `scroll`
    QVBoxLayout* column;  // of `rows`, without margins or spacing
};

// A scroll area without a frame or a sideways scroll bar, its rows as wide as it.
inline ScrolledRows makeScrolledRows(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll->setWidget(rows);
    return {scroll, rows, column};
}

// A row that hands on left clicks and double clicks, drawn in the selection
// colours while it is the chosen one.
class ClickableRow : public QWidget {
  public:
    ClickableRow(bool selected, QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_Hover);
        if (selected) {
            setAutoFillBackground(true);
            QPalette p = palette();
            p.setColor(QPalette::Window, uiColor("selected-bg"));
            p.setColor(QPalette::WindowText, uiColor("selected-fg"));
            setPalette(p);
        }
    }
    std::function<void()> onClick, onDoubleClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick) {
            onClick();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onDoubleClick) {
            onDoubleClick();
        }
    }
};

// Empties a list's layout: its rows are hidden and unnamed now and deleted
// later, since a click on a row may rebuild the list that holds it.
inline void clearRowsLater(QLayout* column) {
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setObjectName({});
            for (QWidget* child : old->findChildren<QWidget*>()) {
                child->setObjectName({});
            }
            old->deleteLater();
        }
        delete item;
    }
}

}  // namespace tevro
