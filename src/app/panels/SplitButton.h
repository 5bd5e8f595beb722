// A button that runs its current item, with an arrow that opens the list of
// items; choosing one makes it current (for as long as the button lives) and runs it.
#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/panels/ToolbarDensity.h"

class QToolButton;

namespace tevro {

class FloatingPanel;

struct SplitButtonItem {
    QString key;
    QString label;
    QString iconPath{};
    QIcon icon{};  // in place of iconPath, when given
    QString tooltip{};
    QString shortcut{};  // display key text
    bool disabled = false;
    std::function<void()> onSelect;
};

// The current key: kept while it names an item, else the first item's key (or
// the default key when there are no items).
QString splitButtonCurrentKey(const std::vector<SplitButtonItem>& items, const QString& current,
                              const QString& defaultKey);

class SplitButton : public QWidget, public DensityFollower {
    Q_OBJECT
  public:
    SplitButton(std::vector<SplitButtonItem> items, const QString& defaultKey = {},
                QWidget* parent = nullptr);

    void setItems(std::vector<SplitButtonItem> items);
    void setActiveKey(std::optional<QString> key);
    void setButtonDisabled(bool disabled);
    void setDensity(ToolbarDensity density) override;

    QString currentKey() const { return _current; }
    bool isActive() const;
    QToolButton* primary() const { return _primary; }
    QToolButton* arrow() const { return _arrow; }
    FloatingPanel* menu() const { return _menu; }
    void openMenu();

  private:
    const SplitButtonItem* currentItem() const;
    void refresh();
    void choose(const QString& key);

    std::vector<SplitButtonItem> _items;
    QString _defaultKey;
    QString _current;
    std::optional<QString> _activeKey;
    bool _disabled = false;
    ToolbarDensity _density = ToolbarDensity::Normal;
    QToolButton* _primary = nullptr;
    QToolButton* _arrow = nullptr;
    FloatingPanel* _menu = nullptr;
};

}  // namespace tevro
