// An offscreen surface of any size to render into: multisampled colour with
// depth and stencil, resolved for read-back. The renderer creates its GL side
// on first use (in its own context, so it shares every uploaded resource).
#pragma once

#include <QSize>

#include "app/render/GpuResource.h"

namespace tevro::render {

class RenderTarget : public GpuResource {
  public:
    explicit RenderTarget(QSize size = QSize(1, 1), int samples = 4)
        : _size(size), _samples(samples) {}

    QSize size() const { return _size; }
    void setSize(QSize size);
    int samples() const { return _samples; }

  private:
    QSize _size;
    int _samples;
};

}  // namespace tevro::render
