// The standard editor's forms and the small labelled controls they are made
// of: a group's shared fields, one size's dimensions, weight and price, and
// the cross-section picture of profiled stock.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/crossSectionDiagrams.h"
#include "core/catalog/standardEditorModel.h"
#include "core/records/Standard.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace tevro {

class NumberInput;

namespace standardEditor {

// "#rrggbb" in lower case, each channel rounded and clamped; "#ffffcc" without a colour.
std::string colorToHex(const std::optional<ColorRgb>& color);
// Three or six hex digits, "#" optional; anything else is white.
ColorRgb hexToColor(std::string_view hex);

}  // namespace standardEditor

// A group's name as the lists show it, "(unnamed)" for an empty one.
std::string editorGroupLabel(const std::string& name);

class LabeledTextField : public QWidget {
  public:
    LabeledTextField(const QString& label, const QString& text, const QString& placeholder = {},
                     QWidget* parent = nullptr);
    std::function<void(const std::string& text)> onChange;
    QLineEdit* field() const { return _field; }

  private:
    QLineEdit* _field;
};

struct NumberFieldOptions {
    std::optional<double> step;
    double min = 0;
    std::optional<double> max;
    QString prefix, suffix, hint;
    bool lengthMode = false;
};

class LabeledNumberField : public QWidget {
  public:
    LabeledNumberField(const QString& label, std::optional<double> value,
                       const NumberFieldOptions& options, QWidget* parent = nullptr);
    std::function<void(double value)> onChange;
    NumberInput* input() const { return _input; }
    QLabel* label() const { return _label; }

  private:
    NumberInput* _input;
    QLabel* _label;
};

class PercentSlider : public QWidget {
  public:
    PercentSlider(const QString& label, std::optional<double> value, double fallback,
                  const QString& hint, QWidget* parent = nullptr);
    std::function<void(double value)> onChange;
    QSlider* slider() const { return _slider; }

  private:
    QSlider* _slider;
    QLabel* _shown;
};

class LabeledSelect : public QWidget {
  public:
    LabeledSelect(const QString& label, const std::vector<LabeledOption>& options,
                  std::string_view value, QWidget* parent = nullptr);
    std::function<void(const std::string& value)> onChange;
    QComboBox* choice() const { return _choice; }

  private:
    QComboBox* _choice;
};

// Paints a section picture scaled into its width, not clipped to its view box.
class SectionDiagramView : public QWidget {
  public:
    explicit SectionDiagramView(SectionDiagram diagram, QWidget* parent = nullptr);
    const SectionDiagram& diagram() const { return _diagram; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    SectionDiagram _diagram;
};

class StandardGroupForm : public QWidget {
  public:
    StandardGroupForm(const StandardGroup& group, const StandardGroupFields& draft, bool readOnly,
                      const std::vector<std::string>& messages, QWidget* parent = nullptr);
    // Called with the whole new draft.
    std::function<void(const StandardGroupFields& draft)> onChange;
    LabeledTextField* nameField() const { return _name; }
    void setMessages(const std::vector<std::string>& messages);
    QStringList messageTexts() const;

  private:
    void changed();
    StandardGroupFields _draft;
    LabeledTextField* _name = nullptr;
    QWidget* _messages = nullptr;
};

struct SizeFormContext {
    std::string groupName;
    std::optional<double> groupSpecificGravity;  // of the group's first size
    std::string region;                          // of the active set, for the currency
    bool readOnly = false;
    std::vector<std::string> messages;
};

class StandardSizeForm : public QWidget {
  public:
    StandardSizeForm(const Standard& draft, SizeFormContext context, QWidget* parent = nullptr);
    std::function<void(const Standard& draft)> onChange;
    // The typed weight, in the weight unit shown.
    std::function<void(double typed)> onWeight;
    std::function<void(const std::string& siteId, const std::string& query)> onPriceSearch;

    // By the field's label key ("catalog.fieldLength", ...); null when absent.
    LabeledNumberField* field(std::string_view labelKey) const;
    LabeledNumberField* weightField() const { return _weight; }
    LabeledNumberField* priceField() const { return _price; }
    QWidget* priceLookupButton() const { return _lookup; }
    SectionDiagramView* diagram() const { return _diagram; }
    QStringList messageTexts() const;

  private:
    void addDimensions(QWidget* box);
    LabeledNumberField* addLength(QWidget* box, std::string_view labelKey, const QString& label,
                                  std::optional<double> value, std::function<void(Standard&, double)> set,
                                  double step = 0.1);

    Standard _draft;
    SizeFormContext _context;
    std::vector<std::pair<std::string, LabeledNumberField*>> _fields;
    LabeledNumberField* _weight = nullptr;
    LabeledNumberField* _price = nullptr;
    QWidget* _lookup = nullptr;
    SectionDiagramView* _diagram = nullptr;
    QWidget* _messages = nullptr;
};

// A red bullet list of messages, refilled in place.
QWidget* makeMessageList(QWidget* parent);
void fillMessageList(QWidget* list, const std::vector<std::string>& messages);
QStringList messageListTexts(const QWidget* list);

}  // namespace tevro
