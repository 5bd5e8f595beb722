// The errors of a video recording; their messages, in the interface language,
// are what the export dialog's failure toast shows as the reason.
#pragma once

#include <stdexcept>
#include <string>

#include "core/base/i18n/I18n.h"

namespace tevro {

// The text keys of the recorders' failures.
namespace videoRecordMessages {
inline constexpr const char* aborted = "export.mp4.recordError.aborted";
inline constexpr const char* noSlides = "export.mp4.recordError.noSlides";
inline constexpr const char* noRenderer = "export.mp4.recordError.noRenderer";
// The FFmpeg build has neither an H.264 nor a VP9 encoder.
inline constexpr const char* noEncoder = "export.mp4.recordError.noEncoder";
inline constexpr const char* noFrameContext = "export.mp4.recordError.noFrameContext";
inline constexpr const char* sizeTooSmall = "export.mp4.recordError.sizeTooSmall";
inline constexpr const char* noCodec = "export.mp4.recordError.noCodec";
// The turntable cannot orbit a camera that sits on its target.
inline constexpr const char* cameraOnTarget = "export.mp4.recordError.cameraOnTarget";
}  // namespace videoRecordMessages

class Mp4RecordAbortedError : public std::runtime_error {
  public:
    Mp4RecordAbortedError() : std::runtime_error(t(videoRecordMessages::aborted)) {}
};

// Any other failure of a recording, with one of the texts above or the encoder's.
class VideoRecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The failure whose message is the text under `key`.
inline VideoRecordError videoRecordFailure(const char* key) {
    return VideoRecordError(t(key));
}

}  // namespace tevro
