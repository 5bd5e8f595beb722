// A list of choices under its trigger, scrolling beyond its maximum height.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace tevro {

class FloatingPanel;

struct DropdownItem {
    QString value;
    QString label;
    bool disabled = false;
};

class DropdownMenu : public QObject {
    Q_OBJECT
  public:
    DropdownMenu(QWidget* trigger, std::vector<DropdownItem> items, int minWidth = 160,
                 int maxHeight = 320);

    std::function<void(const QString& value)> onSelect;

    void setItems(std::vector<DropdownItem> items) { _items = std::move(items); }
    void open();
    bool isOpen() const;
    FloatingPanel* panel() const { return _panel; }

  private:
    QWidget* _trigger;
    std::vector<DropdownItem> _items;
    int _minWidth;
    int _maxHeight;
    FloatingPanel* _panel = nullptr;
};

// A menu at the pointer; the caller removes it when `onClose` asks.
struct ContextMenuItem {
    QString label;
    std::function<void()> onSelect;
    bool disabled = false;
    bool danger = false;
    bool separator = false;
};

class ContextMenu : public QObject {
    Q_OBJECT
  public:
    // `windowPoint` in the owner window's pixels.
    ContextMenu(QWidget* owner, const QPoint& windowPoint, std::vector<ContextMenuItem> items,
                std::function<void()> onClose, int minWidth = 180);

    FloatingPanel* panel() const { return _panel; }

  private:
    void requestClose();

    FloatingPanel* _panel = nullptr;
    std::function<void()> _onClose;
    bool _closeRequested = false;
};

}  // namespace tevro
