/*
 * Renders the scene frame by frame into off-screen targets, reads the pixels back asynchronously
 * and hands them to the video encoder. For each index, startFrame() checks for cancelling and
 * earlier errors and makeFrame() renders; finish() waits for the remaining reads and returns the
 * file. The targets are used in rotation, so a new frame can be drawn while earlier ones are still
 * being read. The reading flags and the first read error are shared with the reader's thread under
 * one mutex, and that error is thrown at the next check.
 */
#include "app/motion/VideoRecordSession.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <algorithm>
#include <cmath>

#include "app/motion/videoRecordErrors.h"
#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/scene/SceneController.h"

namespace tevro {

namespace msg = videoRecordMessages;

VideoRecordSession::VideoRecordSession(scene::SceneController& scene,
                                       const VideoRecordCommon& options, int totalFrames)
    : _scene(scene), _options(options), _totalFrames(std::max(1, totalFrames)) {
    // Whatever can rule out a recording is checked here, before the first frame is made. The total
    // is at least 1 because startFrame() divides by it.
    if (!_scene.getRenderer() || !_scene.canvas()) throw videoRecordFailure(msg::noRenderer);
    if (!videoRecordingAvailable()) throw videoRecordFailure(msg::noEncoder);
    const QImage view = _scene.captureFrame();
    if (view.isNull()) throw videoRecordFailure(msg::noRenderer);
    const QSize canvasSize = options.resolution
                                 ? QSize(std::max(1, options.resolution->width()),
                                         std::max(1, options.resolution->height()))
                                 : view.size();
    _canvas = QImage(canvasSize, QImage::Format_RGB32);
    if (_canvas.isNull()) throw videoRecordFailure(msg::noFrameContext);
    // The canvas keeps the requested size, and the odd column or row is cut off after drawing:
    // 1281 × 721 is encoded as 1280 × 720. A side of one pixel becomes 0 and is refused.
    _encodedSize = QSize(evenVideoSize(canvasSize.width()), evenVideoSize(canvasSize.height()));
    if (_encodedSize.width() < 2 || _encodedSize.height() < 2)
        throw videoRecordFailure(msg::sizeTooSmall);
    const auto choice = selectVideoCodec(options.preferMp4, _encodedSize.width(),
                                         _encodedSize.height(), options.fps);
    if (!choice) throw videoRecordFailure(msg::noCodec);
    _choice = *choice;
    VideoEncoderSettings settings;
    settings.choice = _choice;
    settings.width = _encodedSize.width();
    settings.height = _encodedSize.height();
    settings.fps = options.fps;
    settings.bitsPerSec = options.bitsPerSec;
    settings.tempDirectory = options.tempDirectory;
    _encoder = std::make_unique<VideoEncoder>(settings);
    frameFrom(view);
    if (_options.onPhase) _options.onPhase(RecordingPhase::Recording);
}

void VideoRecordSession::startFrame(int index) {
    if (_options.signal && _options.signal->load()) throw Mp4RecordAbortedError();
    throwIfReadFailed();
    _encoder->throwIfFailed();
    // Frames take the first nine tenths: frame 50 of 100 reports 0.45. The rest belongs to
    // finish().
    if (_options.onProgress) _options.onProgress(double(index) / _totalFrames * 0.9);
}

// The view's picture into the frame: without a size of its own it is the
// view's picture itself (scaled only when the view changed size meanwhile).
QImage VideoRecordSession::frameFrom(const QImage& view) {
    // At the frame's own size the picture is the view's as it is (the encoder
    // converts it on its worker).
    if (view.size() == _canvas.size()) return cropToEvenSize(view);
    drawFrameToCanvas(_canvas, view, _options.resolution ? _options.fitMode : VideoFitMode::Contain);
    return cropToEvenSize(_canvas);
}

VideoRecordSession::~VideoRecordSession() {
    // Pending reads call back into this object and use its encoder and canvas, so they must end
    // before anything is taken down.
    waitForReads();
    for (auto& target : _targets) {
        if (target) target->dispose();
    }
}

// The view's renderer with its context current; null when it cannot draw.
render::Renderer* VideoRecordSession::currentRenderer() {
    render::GlView* canvas = _scene.canvas();
    if (!canvas) return nullptr;
    canvas->makeCurrent();
    render::Renderer& renderer = canvas->renderer();
    // makeCurrent() returns nothing, so success is checked by asking which context is current.
    if (!renderer.isInitialized() || QOpenGLContext::currentContext() != canvas->context())
        return nullptr;
    return &renderer;
}

render::RenderTarget& VideoRecordSession::targetOf(std::size_t slot,
                                                   const render::Renderer& renderer) {
    std::unique_ptr<render::RenderTarget>& target = _targets[slot];
    const QSize size = renderer.drawingBufferSize();
    // Created on first use, when the context is current, and resized when the view's drawing
    // buffer has changed. The caller has waited for the slot, so no read is using it.
    if (!target) {
        target = std::make_unique<render::RenderTarget>(size, renderer.samples());
    } else if (target->size() != size) {
        target->setSize(size);
    }
    return *target;
}

// On the reader's thread (or here when there is none).
void VideoRecordSession::encodeRead(std::size_t target, const QImage& view) {
    std::exception_ptr error;
    bool failedBefore = false;
    {
        std::lock_guard lock(_readMutex);
        failedBefore = bool(_readError);
    }
    // After a failure later pictures are skipped, but their flags are still cleared below;
    // otherwise waitForTarget() would never return. addFrame() may block on a full queue, which
    // keeps the target busy and so slows rendering to the encoder's pace.
    if (!failedBefore) {
        try {
            if (view.isNull()) throw videoRecordFailure(msg::noRenderer);
            _encoder->addFrame(frameFrom(view));
        } catch (...) {
            error = std::current_exception();
        }
    }
    {
        std::lock_guard lock(_readMutex);
        if (error && !_readError) _readError = error;
        _reading[target] = false;
    }
    _readDone.notify_all();
}

void VideoRecordSession::waitForTarget(std::size_t target) {
    std::unique_lock lock(_readMutex);
    _readDone.wait(lock, [&] { return !_reading[target]; });
}

void VideoRecordSession::waitForReads() {
    for (std::size_t target = 0; target < TARGETS; ++target) waitForTarget(target);
}

void VideoRecordSession::throwIfReadFailed() {
    std::lock_guard lock(_readMutex);
    if (_readError) std::rethrow_exception(_readError);
}

void VideoRecordSession::makeFrame(int index) {
    render::Renderer* renderer = currentRenderer();
    if (!renderer) throw videoRecordFailure(msg::noRenderer);
    // Frame number TARGETS comes back to slot 0 and has to wait until frame 0 has been read.
    const std::size_t target = std::size_t(index) % TARGETS;
    waitForTarget(target);
    // Checked after the wait, since the read just waited for may be the one that failed.
    throwIfReadFailed();
    {
        render::RenderTargetScope scope(*renderer, targetOf(target, *renderer));
        _scene.renderOnce();
        {
            std::lock_guard lock(_readMutex);
            // Set before the read is requested: the callback clears it and may run at once, and
            // setting it afterwards would leave the slot busy for good. The lock is released first
            // because encodeRead() takes it too.
            _reading[target] = true;
        }
        renderer->readPixelsAsync([this, target](QImage view) { encodeRead(target, view); });
    }
    if (_options.onFrameRendered) _options.onFrameRendered(index);
    // Lets the window repaint and a cancel come through, which the next startFrame() notices.
    QCoreApplication::processEvents();
}

VideoRecordResult VideoRecordSession::finish() {
    if (_options.onProgress) _options.onProgress(0.9);
    if (_options.onPhase) _options.onPhase(RecordingPhase::Finalizing);
    // Reads still add frames to the encoder, so it can be closed, and its frame count is final,
    // only after the last of them.
    waitForReads();
    throwIfReadFailed();
    QCoreApplication::processEvents();
    VideoRecordResult result;
    result.frameCount = _encoder->framesAdded();
    result.bytes = _encoder->finish();
    result.isMp4 = _choice.isMp4();
    result.extension = _choice.container;
    result.mimeType = (result.isMp4 ? "video/mp4;codecs=" : "video/webm;codecs=") + _choice.codec;
    if (_options.onProgress) _options.onProgress(1);
    return result;
}

}  // namespace tevro
