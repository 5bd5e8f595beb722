// The on-screen view: a GL widget that owns the renderer and the frame driver.
// Each repaint runs the frame callbacks (which render into the renderer's
// canvas) and copies the canvas to the widget. When the widget's context goes
// (the widget moved to another window), every GL object is released and the
// new context re-uploads what is drawn next.
#pragma once

#include <QOpenGLWidget>

#include <functional>
#include <memory>

#include "app/render/FrameDriver.h"
#include "app/render/Renderer.h"

namespace tevro::render {

class GlView : public QOpenGLWidget {
  public:
    explicit GlView(QWidget* parent = nullptr);
    ~GlView() override;

    Renderer& renderer() { return *_renderer; }
    FrameDriver& frames() { return _frames; }

    // Called with the context current, after the renderer bound to a new context.
    std::function<void()> onContextReady;

  protected:
    void initializeGL() override;
    void paintGL() override;

  private:
    void contextGoing();

    std::unique_ptr<Renderer> _renderer;
    FrameDriver _frames;
};

}  // namespace tevro::render
