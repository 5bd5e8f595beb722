// The text button of dialog footers and panels: three variants, two sizes, an
// active state; it never acts as a default button, so Enter means nothing to it.
#pragma once

#include <QPushButton>

namespace tevro {

class Button : public QPushButton {
    Q_OBJECT
  public:
    enum class Variant { Default, Primary, Ghost };
    enum class Size { Sm, Md };

    explicit Button(const QString& label = {}, Variant variant = Variant::Default,
                    Size size = Size::Md, QWidget* parent = nullptr);

    // The label is shown as it is ("&" included).
    void setLabel(const QString& label);
    QString label() const { return _label; }
    void setVariant(Variant variant);
    Variant variant() const { return _variant; }
    void setButtonSize(Size size);
    Size buttonSize() const { return _size; }
    void setActive(bool active);
    bool isActive() const { return _active; }

  protected:
    void changeEvent(QEvent* event) override;
    // Re-reads the style after a property the sheet matches changed.
    void repolish();

  private:
    QString _label;
    Variant _variant;
    Size _size;
    bool _active = false;
};

}  // namespace tevro
