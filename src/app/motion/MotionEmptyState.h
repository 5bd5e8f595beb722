// The call to add the first motion: two primary buttons, Rotate and Move,
// under a heading in the full form; the compact form is the buttons alone.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "app/panels/LanguageTexts.h"

namespace tevro {

class Button;

// The glyph icon of a group kind.
const char* groupKindIcon(const std::string& kind);

class MotionEmptyState : public QWidget {
    Q_OBJECT
  public:
    MotionEmptyState(bool compact, QWidget* parent = nullptr);

    std::function<void(const std::string& kind)> onAdd;

    Button* rotateButton() const { return _rotate; }
    Button* moveButton() const { return _move; }

  private:
    Button* _rotate = nullptr;
    Button* _move = nullptr;
    LanguageTexts _texts;
};

}  // namespace tevro
