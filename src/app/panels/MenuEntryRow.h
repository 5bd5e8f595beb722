// One row of a floating menu: an optional check column, an icon, the label, and
// at the end a chip with the key caps joined by a faint "+"; disabled rows are
// drawn faint and ignore clicks.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QStringList>

#include <optional>

namespace tevro {

struct MenuEntryLook {
    QString label;
    QIcon icon;                  // drawn 16 px before the label when given
    QString shortcut;            // display key text, drawn as caps in a chip
    std::optional<bool> checked; // given: a radio-style row
    bool disabled = false;
    bool danger = false;
    bool hasCheckColumn = false;
    int sidePadding = 16;
    int verticalPadding = 6;
    int fontPx = 13;
};

class MenuEntryRow : public QAbstractButton {
    Q_OBJECT
  public:
    explicit MenuEntryRow(MenuEntryLook look, QWidget* parent = nullptr);

    const MenuEntryLook& look() const { return _look; }
    void setLook(MenuEntryLook look);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QStringList caps() const;
    static int chipWidth(const QStringList& caps, const QFontMetrics& mono);

    MenuEntryLook _look;
    bool _hover = false;
};

// A 1 px line between groups of rows, 4 px above and below.
QWidget* makeMenuSeparator(QWidget* parent);

}  // namespace tevro
