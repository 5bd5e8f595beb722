// The platform's own context menus never open; the program's context menus
// open from widgets that say they have one (property "ownContextMenu").
#pragma once

#include <QObject>

namespace tevro {

class ContextMenuBlocker : public QObject {
    Q_OBJECT
  public:
    explicit ContextMenuBlocker(QObject* parent = nullptr);
    ~ContextMenuBlocker() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tevro
