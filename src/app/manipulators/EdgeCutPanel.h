// The small panel over the view that floats above a selected box edge: the four
// edge modes as buttons and the A, B and angle values as fields that turn into
// text inputs on a click or a typed key.
#pragma once

#include <QFrame>
#include <QPointF>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/manipulators/edgeCutRules.h"
#include "app/panels/LanguageTexts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tevro::manipulators {

inline constexpr int EDGE_PANEL_RISE_PX = 80;
inline constexpr int SLANT_PANEL_RISE_PX = 60;

// The three fields of the panel.
enum class EdgeField { A, B, Angle };

class EdgeCutPanel : public QFrame {
  public:
    // The mode captions are the texts of the prefix joined with "Cut", "Chamfer45",
    // "Round" and "RoundEllipse".
    explicit EdgeCutPanel(QWidget* parent = nullptr,
                          std::string_view captionPrefix = "panel.property.edgeMode");
    // The slant-cut editor's panel: the A and B angles only, B left out on sheets.
    static EdgeCutPanel* anglesOnly(QWidget* parent, bool withB);

    std::function<void(std::string_view mode)> onModeClick;
    // The typed text of a field; the panel puts the field back afterwards.
    std::function<void(EdgeField field, const QString& text)> onCommit;
    // When set, a click on a field or a Tab into it asks for it here instead of
    // opening it with its number selected.
    std::function<void(EdgeField field)> onFieldRequest;

    // The texts and styles for the values, with the edge count for the disabled modes.
    void showValues(const EdgeCutValues& values, std::size_t edgeCount);
    // "A: 12.5°" and "B: 0.0°", the magnitudes with one decimal.
    void showAngles(double angleA, double angleB);
    // Opens a field for typing with the text given, or the field's number selected;
    // false for a field that cannot be edited.
    bool beginEdit(EdgeField field, const std::optional<QString>& initial = std::nullopt);
    bool isEditing() const;
    // The panel's bottom centre goes 80 px (60 px with angles only) above this point of its parent.
    void placeAbove(QPointF anchorPx);

    QPushButton* modeButton(std::string_view mode) const;
    QString fieldText(EdgeField field) const;
    bool isFieldEditable(EdgeField field) const;
    // The input of the field being edited, null when none is.
    QLineEdit* activeInput() const;

  private:
    struct Field;
    void finishEdit(Field& field, bool commit);
    Field& fieldOf(EdgeField field);
    const Field& fieldOf(EdgeField field) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void requestField(EdgeField field);

    std::array<QPushButton*, 4> _modeButtons{};
    struct Field {
        EdgeField role = EdgeField::A;
        QStackedWidget* stack = nullptr;
        QLabel* label = nullptr;
        QLineEdit* input = nullptr;
        std::optional<EdgeField> tabTarget;
        bool editable = true;
        bool editing = false;
        QString colour, border;
    };
    std::array<Field, 3> _fields;
    std::string _mode;
    int _risePx = EDGE_PANEL_RISE_PX;
    LanguageTexts _texts;
};

}  // namespace tevro::manipulators
