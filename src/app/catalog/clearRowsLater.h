// Empties a list's layout: its rows are hidden and unnamed now and deleted
// later, since a click on a row may rebuild the list that holds it.
#pragma once

#include <QLayout>
#include <QWidget>

namespace tevro {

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
