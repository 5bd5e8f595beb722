// The property panel's paint view while the paint panel is open: the loaded
// paint as the user's shelf knows it (colour, finish, maker, address, can
// sizes, notes), or a hint for the eraser and for no paint. It follows the
// paint tool and the shelf by itself.
#pragma once

#include <QFrame>

#include <functional>
#include <string>

#include "core/base/Subscription.h"

class QVBoxLayout;

namespace tevro {

class PaintShelfStore;
class PaintToolStore;

class PaintToolSection : public QFrame {
    Q_OBJECT
  public:
    // `openExternal` opens a paint's address after the user's yes (it refuses
    // anything but web addresses).
    PaintToolSection(PaintToolStore& tool, PaintShelfStore& shelf,
                     std::function<bool(const std::string&)> openExternal,
                     QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();

    PaintToolStore& _tool;
    PaintShelfStore& _shelf;
    std::function<bool(const std::string&)> _openExternal;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    Subscription _toolWatch;
    Subscription _shelfWatch;
};

}  // namespace tevro
