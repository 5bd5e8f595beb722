// The About dialog's system tab: the 14 facts of the system report, a warning
// when the graphics are drawn in software, and Copy, which puts the report on
// the clipboard for a support request.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/online/systemInfo.h"
#include "core/base/Subscription.h"

class QGridLayout;
class QLabel;

namespace tevro {

class Button;
class SettingsStore;
class SystemClipboard;

// Gathers the report for a graphics-quality label; the answer comes later.
using SystemInfoSource =
    std::function<void(const std::string& quality, QObject* context, std::function<void(SystemInfo)>)>;

class SystemInfoPanel : public QWidget {
    Q_OBJECT
  public:
    // `source` empty: the program's own facts (collectSystemInfo).
    SystemInfoPanel(SettingsStore& settings, SystemClipboard& clipboard, SystemInfoSource source,
                    QWidget* parent = nullptr);

    // Collects while open, and again when the graphics quality changes.
    void setOpen(bool open);
    void copy();

    const std::optional<SystemInfo>& info() const { return _info; }
    QLabel* collectingText() const { return _collecting; }
    QLabel* softwareWarning() const { return _warning; }
    Button* copyButton() const { return _copy; }
    // The shown value of a row, by its label key's last part ("labelMemory").
    QString rowValue(const std::string& labelKey) const;

  private:
    void collect();
    void showFacts(const SystemInfo& info);

    SettingsStore& _settings;
    SystemClipboard& _clipboard;
    SystemInfoSource _source;
    bool _open = false;
    int _generation = 0;  // a late answer of an older request is dropped
    std::optional<SystemInfo> _info;
    QLabel* _collecting;
    QLabel* _warning;
    Button* _copy;
    QWidget* _table;
    std::vector<std::pair<std::string, QLabel*>> _values;
    Subscription _settingsChanged;
};

}  // namespace tevro
