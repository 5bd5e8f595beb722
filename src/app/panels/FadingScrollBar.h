// A scroll bar that is transparent until the pointer is over the list it
// scrolls, then fades in (and out again when the pointer leaves). It keeps
// its width while transparent, so the list's rows never shift.
#pragma once

#include <QScrollBar>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace tevro {

inline constexpr int SCROLL_BAR_FADE_MS = 200;

class FadingScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    FadingScrollBar(Qt::Orientation orientation, QWidget* list);

    // Shown while the pointer is over `list` (the bar's own area included).
    void followHoverOf(QWidget* list);
    // 0 transparent, 1 fully drawn, between while it fades.
    double shownMix() const { return _mix; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void fadeTowards(bool shown);
    void setMix(double mix);

    QWidget* _list = nullptr;
    QVariantAnimation* _fade = nullptr;
    QGraphicsOpacityEffect* _opacity = nullptr;
    double _mix = 0;
    double _target = 0;
};

}  // namespace tevro
