// A collapsible box of the property panel: a summary line (a chevron that
// points down while open, the title, an optional note at the right) over a
// body of rows. Boxes nest: the Transform section holds three of them.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace tevro {

// The chevron turns from right to down (0 to 90 degrees) in this time.
inline constexpr int SECTION_CHEVRON_TURN_MS = 150;

class PropertySection : public QFrame {
    Q_OBJECT
  public:
    // `framed`: the outer boxes have a border; nested groups have none.
    PropertySection(const QString& title, bool open, bool framed = true,
                    QWidget* parent = nullptr);

    // Called with the new state when the user opens or closes the box.
    std::function<void(bool open)> onToggle;

    void setNote(const QString& note);
    void setOpen(bool open);
    bool isOpen() const { return _open; }
    QString title() const;
    QToolButton* summary() const { return _summary; }
    QWidget* body() const { return _body; }
    // 0 points right (closed), 90 down (open); between them while turning.
    double chevronAngle() const { return _chevronAngle; }
    // Adds a row (or a nested group) to the body.
    void addRow(QWidget* row);

  private:
    void turnChevron();
    void refreshChevron();

    bool _open = true;
    double _chevronAngle = 0;
    QVariantAnimation* _chevronTurn = nullptr;
    QToolButton* _summary = nullptr;
    QLabel* _note = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _rows = nullptr;
};

}  // namespace tevro
