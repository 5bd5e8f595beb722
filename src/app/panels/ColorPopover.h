// The colour chooser that opens under a colour field: the swatch grid, the
// saturation and hue area, a chip with the hex text, and an optional opacity
// slider. It floats above the window; a mouse-down outside it or Escape closes
// it, and Escape reaches nothing else.
#pragma once

#include <QFrame>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/colorHex.h"

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace tevro {

class HsvPicker;

inline constexpr int COLOR_POPOVER_WIDTH_PX = 240;

// Where the popover goes for an anchor in window pixels: under it, above it
// when it would pass the bottom edge and fits above, pulled left at the right edge.
QPoint placeColorPopover(const QRect& anchor, const QSize& size, const QSize& window);

struct ColorPopoverOptions {
    std::string value;
    QString ariaLabel;
    std::vector<ColorSwatch> swatches;  // empty: the presets
    int swatchColumns = COLOR_SWATCH_COLUMNS;
    std::optional<double> opacity;      // the slider needs this and onOpacityChange
    QString opacityLabel;
};

class ColorPopover : public QFrame {
    Q_OBJECT
  public:
    ColorPopover(const ColorPopoverOptions& options, QWidget* owner);

    std::function<void(const std::string& hex)> onPick;
    std::function<void(const std::string& hex)> onChangeLive;
    std::function<void(double opacity)> onOpacityChange;
    std::function<void()> onClose;

    // Shows it beside `anchor` (window pixels of the owner's window).
    void openAt(const QRect& anchor);
    void setValue(const std::string& hex);
    void setOpacity(double opacity);

    const std::vector<QToolButton*>& swatchButtons() const { return _swatches; }
    QLineEdit* hexField() const { return _hex; }
    HsvPicker* picker() const { return _picker; }
    QSlider* opacitySlider() const { return _slider; }
    QLabel* opacityPercent() const { return _percent; }
    // The swatch marked as the current value, or -1.
    int markedSwatch() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* makeSwatchGrid(const ColorPopoverOptions& options);
    QWidget* makeHexRow();
    QWidget* makeOpacityPart(const ColorPopoverOptions& options);
    void commitHex();
    void refreshValue();

    std::string _value;
    std::vector<std::string> _swatchHexes;
    std::vector<QToolButton*> _swatches;
    HsvPicker* _picker = nullptr;
    QWidget* _chip = nullptr;
    QLineEdit* _hex = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _percent = nullptr;
    QWidget* _owner = nullptr;
};

}  // namespace tevro
