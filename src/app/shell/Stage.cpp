// Filling children follow the stage's size.
#include "app/shell/Stage.h"

#include <QPointer>

namespace tevro {

// Holds a list of child widgets and gives each the stage's whole rectangle, once in addFilling and
// again at every resize, so a listed child must not be deleted before the stage.
Stage::Stage(QWidget* parent) : QWidget(parent) {
    setObjectName("stage");
    setProperty("tevroRole", "stage");
    setAttribute(Qt::WA_StyledBackground);
}

void Stage::addFilling(QWidget* child) {
    child->setParent(this);
    child->setGeometry(rect());
    _filling.push_back(child);
}

void Stage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* child : _filling) {
        child->setGeometry(rect());
    }
}

}  // namespace tevro
