// A filter on the parent that lives as long as the widget.
#include "app/shell/followParentSize.h"

#include <QEvent>
#include <QWidget>

namespace tevro {
namespace {

// Runs a placement callback once at construction and again at each resize of the widget's parent;
// as a QObject child of the widget, the filter is deleted together with it.
class ParentSizeFollower : public QObject {
  public:
    ParentSizeFollower(QWidget* widget, std::function<void()> place)
        : QObject(widget), _place(std::move(place)) {
        if (QWidget* parent = widget->parentWidget()) {
            parent->installEventFilter(this);
        }
        _place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()->parent()) {
            _place();
        }
        // Answering false passes the event on, so the parent still handles its own resize.
        return false;
    }

  private:
    std::function<void()> _place;
};

}  // namespace

void followParentSize(QWidget* widget, std::function<void()> place) {
    new ParentSizeFollower(widget, std::move(place));
}

}  // namespace tevro
