// The start button's place while a video records: a disabled button at least
// 200 px wide with a bar filling it from the left in the accent colour, the
// percentage or the phase as its text; the bar pulses after the frames are made.
#pragma once

#include <QPushButton>

class QVariantAnimation;

namespace tevro {

enum class VideoExportPhase { Recording, Finalizing, Saving };

class VideoProgressButton : public QPushButton {
    Q_OBJECT
  public:
    explicit VideoProgressButton(QWidget* parent = nullptr);

    void setProgress(VideoExportPhase phase, double progress);
    // round(progress × 100) within 0..100 while recording, 90 finalizing, 100 saving.
    int percent() const;
    VideoExportPhase phase() const { return _phase; }
    bool pulsing() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    VideoExportPhase _phase = VideoExportPhase::Recording;
    double _progress = 0;
    double _pulse = 1;  // the bar's opacity
    QVariantAnimation* _pulseMotion;
};

}  // namespace tevro
