// A busy indicator: a faint circle with a quarter arc over it, turning once a second.
#pragma once

#include <QWidget>

namespace tevro {

class Spinner : public QWidget {
    Q_OBJECT
  public:
    // `sizePx` at zoom 1; with a label the spinner is an image of that name.
    explicit Spinner(int sizePx = 14, const QString& label = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The arc's turn in degrees, 0..360.
    double angle() const { return _angle; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    int _sizePx;
    double _angle = 0;
    int _timer = 0;
    qint64 _startedMs = 0;
};

}  // namespace tevro
