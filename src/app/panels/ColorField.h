// A button filled with a colour and showing its hex text: a click opens the
// colour popover under it (or closes it), or, in the "free" palette, the
// system's colour chooser.
#pragma once

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/colorHex.h"

namespace tevro {

class ColorPopover;

enum class ColorPalette { Material, Free };

class ColorField : public QPushButton {
    Q_OBJECT
  public:
    explicit ColorField(QWidget* parent = nullptr);
    ~ColorField() override;

    std::function<void(const std::string& hex)> onChange;
    // The popover shows its opacity part only while this is set.
    std::function<void(double opacity)> onOpacityChange;

    void setValue(const std::string& hex);
    const std::string& value() const { return _value; }
    void setPalette(ColorPalette palette) { _palette = palette; }
    void setSwatches(std::vector<ColorSwatch> swatches, int columns);
    void setOpacity(std::optional<double> opacity) { _opacity = opacity; }
    void setOpacityLabel(const QString& label) { _opacityLabel = label; }

    // Opens the popover, or closes the open one.
    void toggle();
    ColorPopover* popover() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void openPopover();
    void openSystemChooser();
    void refreshLook();

    std::string _value = "#ffffff";
    ColorPalette _palette = ColorPalette::Material;
    std::vector<ColorSwatch> _swatches;
    int _columns = COLOR_SWATCH_COLUMNS;
    std::optional<double> _opacity;
    QString _opacityLabel;
    QPointer<ColorPopover> _popover;
};

}  // namespace tevro
