// What the property panel asks of the layers above it: the paint view, the
// browser, and the file dialogs for pictures and outlines.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/model/EditorStore.h"

namespace tevro {

// `error` empty and no picture: the dialog was cancelled.
using PictureFileAnswer = std::function<void(std::optional<PictureData> picture, std::string error)>;

struct SvgFile {
    std::string text;
    std::string fileName;
};
// `error` empty and no file: the dialog was cancelled.
using SvgFileAnswer = std::function<void(std::optional<SvgFile> file, std::string error)>;

struct PropertyPanelServices {
    // The active paint tool's view, shown while the paint tools are active.
    std::function<QWidget*(QWidget* parent)> paintView;
    // Opens a web address in the browser; refuses anything but http and https.
    std::function<bool(const std::string& url)> openExternal;
    // The image dialog and the reading of the chosen file.
    std::function<void(PictureFileAnswer done)> openImageFile;
    // The SVG dialog; absent outside the desktop program.
    std::function<void(SvgFileAnswer done)> openSvgFile;
};

}  // namespace tevro
