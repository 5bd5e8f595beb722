// Render target description.
#include "app/render/RenderTarget.h"

namespace tevro::render {

void RenderTarget::setSize(QSize size) {
    if (size != _size) {
        _size = size;
        needsUpdate();
    }
}

}  // namespace tevro::render
