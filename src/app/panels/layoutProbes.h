// The two width probes: the compact window (below 1100 px: the toolbar folds,
// the menu bar shows one menu) and the narrow 3D view (below 920 px: tab
// labels become icons).
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tevro {

inline constexpr int COMPACT_LAYOUT_WIDTH = 1100;
inline constexpr int NARROW_PANEL_WIDTH = 920;

inline bool isCompactLayout(int windowWidth) {
    return windowWidth <= COMPACT_LAYOUT_WIDTH - 1;
}
inline bool isNarrowPanel(int elementWidth) {
    return elementWidth < NARROW_PANEL_WIDTH;
}

// Follows one widget's width in interface pixels (its width over the
// interface zoom) and tells when the test's answer changes.
class WidthProbe : public QObject {
    Q_OBJECT
  public:
    // Without a widget the answer is false.
    WidthProbe(QWidget* watched, std::function<bool(int width)> test, QObject* parent = nullptr);

    bool value() const { return _value; }
    std::function<void(bool value)> onChange;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void measure();

    QPointer<QWidget> _watched;
    std::function<bool(int)> _test;
    bool _value = false;
};

// The window's width against the compact limit.
WidthProbe* compactLayoutProbe(QWidget* window, QObject* parent = nullptr);
// An element's width against the narrow limit.
WidthProbe* narrowPanelProbe(QWidget* element, QObject* parent = nullptr);

}  // namespace tevro
