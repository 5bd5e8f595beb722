// One print view on screen: the design through the view's own camera, drawn by
// the shared offscreen renderer whenever something changed it; the left button
// pans, the middle one dollies, the wheel zooms; nothing rotates. The camera
// only ever moves parallel to itself, so a straight-down top view stays one.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QVector3D>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/cutlist/printScene.h"
#include "app/cutlist/printViewCameras.h"
#include "core/cutlist/printPageLayout.h"

class QLabel;

namespace tevro {

inline constexpr double PRINT_TEXT_SCALE = 1.6;

class PrintViewBox : public QWidget {
  public:
    PrintViewBox(const PrintSceneAccess& access, PrintSource source, QWidget* parent = nullptr);
    ~PrintViewBox() override;

    // Zoom changes beyond 1e-6 and target moves beyond 1e-3.
    std::function<void(double zoom)> onZoomChange;
    std::function<void(const QVector3D& target)> onTargetChange;

    const PrintSource& source() const { return _source; }
    // A new source of another identity gets a camera of its own.
    void setSource(PrintSource source);
    void setCaption(const QString& caption);
    // The paper size in pixels the annotations are laid out for; none: the drawn size.
    void setPaperPixelSize(std::optional<QSize> size);
    void setDimensionTextScale(double scale);

    void reset();
    double getZoom() const;
    void setZoom(double zoom);
    QVector3D getTarget() const;
    void setTarget(const QVector3D& target);
    // The view at the asked size (the same centre, height and zoom); null when it
    // could not be drawn.
    QImage getHighResImage(int width = 2048, int height = 2048);

    bool isDirty() const { return _dirty; }
    int drawCount() const { return _drawCount; }
    const QImage& frame() const { return _frame; }
    // Draws now when dirty (what the next paint does).
    void drawIfDirty();
    // Pans as a drag of the left button by `delta` pixels would.
    void panByPixels(QPointF delta);
    void zoomBySteps(double steps);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void redrawOnceTextsAreLaidOut();
    void buildCamera();
    void markDirty();
    void afterMove();
    double aspect() const;
    QSize annotationSize(QSize drawn) const;

    PrintSceneAccess _access;
    PrintSource _source;
    std::optional<QSize> _paperPixelSize;
    double _textScale = PRINT_TEXT_SCALE;
    PrintViewCamera _camera;
    double _lastZoom = 1;
    QVector3D _lastTarget;
    bool _dirty = true;
    int _drawCount = 0;
    bool _textWaitPending = false;
    QImage _frame;
    Qt::MouseButton _dragButton = Qt::NoButton;
    QPointF _lastPointer;
    QLabel* _caption = nullptr;
};

// Whether two sources show the same view (its kind, projection, isometric kind or slide).
bool samePrintIdentity(const PrintSource& a, const PrintSource& b);

}  // namespace tevro
