// Area capture: a rectangle of the 3D view cut from a fresh frame, the logo
// stamped in its lower right corner, and the picture put on the clipboard.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/scene/SceneViewSource.h"

namespace tevro {
class AssetSource;
}

namespace tevro::scene {

inline constexpr int CAPTURE_MIN_PX = 8;
inline constexpr double CAPTURE_LOGO_OPACITY = 0.9;
inline constexpr double CAPTURE_LUMINANCE_THRESHOLD = 128;
inline constexpr const char* CAPTURE_LOGO_BRIGHT = "/v4-main-logo-w.png";
inline constexpr const char* CAPTURE_LOGO_DARK = "/v4-main-logo-b.png";

// The rectangle (in the canvas's logical pixels) on the drawing buffer, cut to
// it; nothing when no pixel is left.
std::optional<QRect> mapCaptureRect(const QRectF& rect, QSizeF logicalSize, QSize bufferSize);

// Where the logo of `logoSize` goes on a picture of `pictureSize`; nothing when
// it would be too small or too tall.
std::optional<QRect> placeCaptureLogo(QSize pictureSize, QSize logoSize);

// Mean luminance of every fourth pixel of `pixels` RGBA pixels; 255 for none.
double meanLuminance(const std::uint8_t* rgba, std::size_t pixels);

// The logo that reads over a picture of this mean luminance.
const char* captureLogoFor(double luminance);

// The logos, each decoded once; a load that failed is tried again next time.
class CaptureLogos {
  public:
    explicit CaptureLogos(AssetSource& assets) : _assets(assets) {}
    // The logo, or nothing when its file is missing or not a picture.
    std::optional<QImage> load(const std::string& path);

  private:
    AssetSource& _assets;
    std::map<std::string, QImage> _loaded;
};

// What a capture reads from the 3D view.
struct CaptureCanvas {
    QSize logicalSize;
    QSize bufferSize;
    // A fresh frame of the whole buffer, top row first (null: it could not be drawn).
    std::function<QImage()> renderFrame;
};

struct CapturedPicture {
    QImage picture;
    std::string logo;   // the logo stamped; empty: none
    std::string error;  // why nothing was captured; empty: it was
};

// The area of `rect` (canvas logical pixels) cut from a fresh frame with the
// logo stamped. A logo that cannot be placed or loaded leaves the picture
// without one (warned); it never fails the capture.
CapturedPicture composeCapture(const QRectF& rect, const CaptureCanvas* canvas,
                               CaptureLogos& logos);

// Stamps the logo that reads over the picture; answers the one used, or empty.
std::string stampCaptureLogo(QImage& picture, CaptureLogos& logos);

// Puts the picture on the system clipboard; answers why it failed, or empty.
std::string copyImageToClipboard(const QImage& picture);

// The program's logos, over the embedded files.
CaptureLogos& programCaptureLogos();

// The 3D view as a capture reads it; none while there is no view.
std::optional<CaptureCanvas> programCaptureCanvas(const SceneViewSource& view);

// An area of the 3D view, given in screen pixels, captured onto the clipboard
// with the shutter sound; answers why it failed, or empty.
std::string captureImage(const SceneViewSource& view, const QRect& globalArea);

}  // namespace tevro::scene
