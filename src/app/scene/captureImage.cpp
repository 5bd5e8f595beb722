// Area capture: cutting, the logo and the clipboard.
#include "app/scene/captureImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/render/GlView.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/SceneController.h"
#include "app/scene/playSfx.h"
#include "core/base/consoleLog.h"
#include "core/geometry/AssetSource.h"

namespace tevro::scene {

// Cuts a rectangle out of a newly drawn frame, stamps a logo on it and hands it to the clipboard.
// captureImage drives the path: screen pixels become canvas pixels, composeCapture maps them onto
// the drawing buffer, renders and crops, stampCaptureLogo picks a logo by the brightness beneath
// it, and copyImageToClipboard delivers the result. Failures travel back as text, with an empty
// string for success, while a logo problem only leaves the picture unstamped. The decoded logos
// are shared by all captures through programCaptureLogos.
std::optional<QRect> mapCaptureRect(const QRectF& rect, QSizeF logicalSize, QSize bufferSize) {
    if (rect.width() <= 0 || rect.height() <= 0 || logicalSize.width() <= 0 ||
        logicalSize.height() <= 0 || bufferSize.width() <= 0 || bufferSize.height() <= 0) {
        return std::nullopt;
    }
    const double fx = bufferSize.width() / logicalSize.width();
    const double fy = bufferSize.height() / logicalSize.height();
    // Edges are rounded, not the width, so neighbouring areas meet without a gap or overlap. At a
    // ratio of 1.5, left 11 and width 11 give edges 17 and 33, so 16 pixels.
    const long sx = std::max(0L, std::lround(rect.left() * fx));
    const long sy = std::max(0L, std::lround(rect.top() * fy));
    const long ex = std::min(long(bufferSize.width()), std::lround((rect.left() + rect.width()) * fx));
    const long ey = std::min(long(bufferSize.height()), std::lround((rect.top() + rect.height()) * fy));
    if (ex - sx < 1 || ey - sy < 1) {
        return std::nullopt;
    }
    return QRect(int(sx), int(sy), int(ex - sx), int(ey - sy));
}

std::optional<QRect> placeCaptureLogo(QSize pictureSize, QSize logoSize) {
    if (logoSize.width() <= 0 || logoSize.height() <= 0) {
        return std::nullopt;
    }
    const double W = pictureSize.width();
    const double H = pictureSize.height();
    // A 1000 x 600 picture with a 400 x 100 logo gives a width of 220, a height of 55 and a margin
    // of 11, so the logo lands at (769, 534).
    double w = std::min(std::max(W * 0.22, 96.0), 320.0);
    // The half-width cap comes after the minimum of 96 and may undercut it: a picture 150 wide
    // gets 75, and one narrower than 96 falls below 48 and gets no logo.
    w = std::min(w, W * 0.5);
    if (w < 48) {
        return std::nullopt;
    }
    const double h = double(logoSize.height()) / logoSize.width() * w;
    if (h > H * 0.5) {
        return std::nullopt;
    }
    const double m = std::max(6.0, std::round(w * 0.05));
    return QRect(int(std::round(W - w - m)), int(std::round(H - h - m)), int(std::round(w)),
                 int(std::round(h)));
}

double meanLuminance(const std::uint8_t* rgba, std::size_t pixels) {
    double sum = 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < pixels; i += 4) {
        const std::uint8_t* p = rgba + i * 4;
        // The weights add up to 1, so the mean stays within 0..255, the scale of the threshold.
        sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        ++taken;
    }
    // No pixels count as white, which makes captureLogoFor choose CAPTURE_LOGO_BRIGHT.
    return taken ? sum / double(taken) : 255;
}

const char* captureLogoFor(double luminance) {
    return luminance >= CAPTURE_LUMINANCE_THRESHOLD ? CAPTURE_LOGO_BRIGHT : CAPTURE_LOGO_DARK;
}

std::optional<QImage> CaptureLogos::load(const std::string& path) {
    if (const auto found = _loaded.find(path); found != _loaded.end()) {
        return found->second;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = _assets.read(path);
    QImage image;
    if (!bytes || !image.loadFromData(bytes->data(), int(bytes->size()))) {
        // Not kept: one passing failure must not take the logo from every later capture.
        return std::nullopt;
    }
    _loaded.emplace(path, image);
    return image;
}

namespace {

// The mean luminance of the picture where the logo goes.
double luminanceUnder(const QImage& picture, const QRect& place) {
    // QImage::copy fills what lies outside the picture with transparent black, which would pull
    // the mean down, so the place is cut to the picture first.
    const QImage area =
        picture.copy(place.intersected(picture.rect())).convertToFormat(QImage::Format_RGBA8888);
    if (area.isNull()) {
        return 255;
    }
    // Rows of RGBA8888 are packed (four bytes a pixel), so the area is one run of pixels.
    return meanLuminance(area.constBits(), std::size_t(area.width()) * std::size_t(area.height()));
}

}  // namespace

// The order matters: the size of CAPTURE_LOGO_BRIGHT fixes the place, the brightness at that place
// decides the logo, and either one is drawn into the same rectangle. The picture must still be
// unstamped when it is measured.
std::string stampCaptureLogo(QImage& picture, CaptureLogos& logos) {
    const std::optional<QImage> first = logos.load(CAPTURE_LOGO_BRIGHT);
    if (!first) {
        consoleWarn(std::string("[captureImage] logo compose skipped: logo load failed: ") +
                    CAPTURE_LOGO_BRIGHT);
        return {};
    }
    const std::optional<QRect> place = placeCaptureLogo(picture.size(), first->size());
    if (!place) {
        return {};
    }
    const char* chosen = captureLogoFor(luminanceUnder(picture, *place));
    // Comparing pointers is enough because captureLogoFor returns one of the two constants
    // themselves; a copied string would not match and would be loaded again.
    const std::optional<QImage> logo = chosen == CAPTURE_LOGO_BRIGHT ? first : logos.load(chosen);
    if (!logo) {
        consoleWarn(std::string("[captureImage] logo compose skipped: logo load failed: ") + chosen);
        return {};
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(CAPTURE_LOGO_OPACITY);
    painter.drawImage(*place, *logo);
    return chosen;
}

CapturedPicture composeCapture(const QRectF& rect, const CaptureCanvas* canvas,
                               CaptureLogos& logos) {
    CapturedPicture result;
    if (!canvas || !canvas->renderFrame) {
        result.error = "renderer not ready";
        return result;
    }
    // Checked before rendering, so an empty area does not cost a frame; the mapped rectangle
    // itself is worked out again from the frame's real size.
    if (!mapCaptureRect(rect, canvas->logicalSize, canvas->bufferSize)) {
        result.error = "empty capture area";
        return result;
    }
    const QImage frame = canvas->renderFrame();
    if (frame.isNull()) {
        result.error = "renderer not ready";
        return result;
    }
    // A fresh frame may be drawn at another ratio than the one measured before it.
    const std::optional<QRect> source = mapCaptureRect(rect, canvas->logicalSize, frame.size());
    if (!source) {
        result.error = "empty capture area";
        return result;
    }
    // The crop gets a fixed pixel format with its own pixels, so the stamp does not touch the
    // frame.
    result.picture = frame.copy(*source).convertToFormat(QImage::Format_RGBA8888);
    if (result.picture.isNull()) {
        result.error = "2d context unavailable";
        return result;
    }
    result.logo = stampCaptureLogo(result.picture, logos);
    return result;
}

std::string copyImageToClipboard(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return "clipboard unavailable";
    }
    clipboard->setImage(picture);
    // The platform refuses quietly; what it holds afterwards tells.
    const QMimeData* held = clipboard->mimeData();
    if (!held || !held->hasImage()) {
        return "clipboard write failed";
    }
    return {};
}

// Built on the first call and kept until the program ends, which is what lets the decoded logos
// serve later captures.
CaptureLogos& programCaptureLogos() {
    static CaptureLogos logos(programAssets());
    return logos;
}

std::optional<CaptureCanvas> programCaptureCanvas(const SceneViewSource& view) {
    SceneController* scene = viewOf(view);
    if (!scene || !scene->canvas()) {
        return std::nullopt;
    }
    render::GlView* canvasView = scene->canvas();
    CaptureCanvas canvas;
    canvas.logicalSize = canvasView->size();
    canvas.bufferSize = canvasView->renderer().drawingBufferSize();
    // Holds the view source, not the controller pointer, and looks the controller up again when
    // the frame is wanted. If it is gone by then, the null image becomes the "renderer not ready"
    // error.
    canvas.renderFrame = [view] {
        SceneController* now = viewOf(view);
        return now ? now->captureFrame() : QImage();
    };
    return canvas;
}

std::string captureImage(const SceneViewSource& view, const QRect& globalArea) {
    const std::optional<CaptureCanvas> canvas = programCaptureCanvas(view);
    QRectF area;
    // Without a canvas the area stays empty, but composeCapture checks the canvas first and so
    // reports the renderer and not an empty area.
    if (canvas) {
        const QPoint origin = viewOf(view)->canvas()->mapFromGlobal(globalArea.topLeft());
        area = QRectF(origin, globalArea.size());
    }
    const CapturedPicture captured =
        composeCapture(area, canvas ? &*canvas : nullptr, programCaptureLogos());
    if (!captured.error.empty()) {
        return captured.error;
    }
    // The sound below plays only once the picture is known to be on the clipboard.
    if (std::string error = copyImageToClipboard(captured.picture); !error.empty()) {
        return error;
    }
    playSfx("camera");
    return {};
}

}  // namespace tevro::scene
