// The errors of a video recording; their messages are what the export
// dialog's failure toast shows as the reason.
#pragma once

#include <stdexcept>

namespace tevro {

inline constexpr const char* MP4_RECORD_ABORTED_MESSAGE = "録画は中断されました";

class Mp4RecordAbortedError : public std::runtime_error {
  public:
    Mp4RecordAbortedError() : std::runtime_error(MP4_RECORD_ABORTED_MESSAGE) {}
};

// Any other failure of a recording, with one of the texts below or the encoder's.
class VideoRecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace videoRecordMessages {
inline constexpr const char* noSlides = "録画対象のスナップがありません";
inline constexpr const char* noRenderer =
    "レンダラが未初期化です (録画前にビューポートを表示してください)";
// The FFmpeg build has neither an H.264 nor a VP9 encoder.
inline constexpr const char* noEncoder = "動画エンコーダ (H.264 / VP9) がありません";
inline constexpr const char* noFrameContext = "出力 canvas の 2D コンテキストを取得できません";
inline constexpr const char* sizeTooSmall = "出力サイズが小さすぎます";
inline constexpr const char* noCodec =
    "動画録画用のコーデックが見つかりません (環境が WebCodecs を制限している可能性)";
// The turntable cannot orbit a camera that sits on its target.
inline constexpr const char* cameraOnTarget =
    "カメラが注視点に近すぎるため回転録画できません (カメラを注視点から離してください)";
}  // namespace videoRecordMessages

}  // namespace tevro
