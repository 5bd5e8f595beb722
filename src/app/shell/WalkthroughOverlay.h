// The panel shown at the bottom centre of the window while walking through the
// design: how to move, the eye height (three presets, a 0.3 to 3 m slider and
// the height in centimetres), "Step on surfaces" and Exit. It follows the
// walk-through store both ways and its parent's size.
#pragma once

#include <QFrame>

#include <string>
#include <vector>

#include "core/base/Subscription.h"

class QHBoxLayout;
class QLabel;
class QSlider;

namespace tevro {

class Button;
class ChoiceGroup;
class Toggle;
class WalkthroughStore;

class WalkthroughOverlay : public QFrame {
    Q_OBJECT
  public:
    static constexpr int BOTTOM_GAP_PX = 24;

    WalkthroughOverlay(WalkthroughStore& store, QWidget* parent);

    // The preset whose height is exactly the eye height, "free" for none.
    static QString presetFor(double eyeHeight);

    ChoiceGroup* presets() const { return _presets; }
    QSlider* slider() const { return _slider; }
    QLabel* heightLabel() const { return _height; }
    Toggle* groundDetection() const { return _ground; }
    Button* exitButton() const { return _exit; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    ChoiceGroup* makePresets();
    void relabel();
    void sync();
    void place();

    WalkthroughStore& _store;
    QLabel* _hint = nullptr;
    QLabel* _eyeLabel = nullptr;
    QHBoxLayout* _row = nullptr;
    std::string _presetsLanguage;  // the presets' labels are in it
    ChoiceGroup* _presets = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _height = nullptr;
    Toggle* _ground = nullptr;
    Button* _exit = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
