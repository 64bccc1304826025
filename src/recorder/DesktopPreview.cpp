/*
 * Turns a restored screen share into a picture that can be polled. restore() builds the object and
 * starts its stream, the stream's thread hands frames to keep(), and latest() reads the newest
 * stored picture under the same mutex. Older pictures are overwritten, not queued.
 */
#include "recorder/DesktopPreview.h"

#include "platform/core/Log.h"
#include "recorder/PreviewSize.h"

namespace {
// The preview is renewed about once a second; the stream needs to be no faster.
constexpr double kPreviewFrameIntervalSeconds = 0.5;
} // namespace

DesktopPreview::DesktopPreview(platform::ContentFilter filter, QString source)
    : filter_(std::move(filter)), source_(std::move(source))
{
}

DesktopPreview::~DesktopPreview()
{
    // mutex_ and latest_ are declared after stream_ and so are destroyed before it; the stream is
    // stopped here, while keep() can still use them. It is null when restore() failed before
    // making it.
    if (stream_)
        stream_->stop();
}

std::unique_ptr<DesktopPreview> DesktopPreview::restore(platform::ScreenService& screen, platform::ContentFilter filter,
                                                        QString source)
{
    const std::optional<QSize> shared = screen.restoreSource(filter);
    if (!shared)
        return nullptr;
    Log::write("preview: " + source + " restored from its token, without a dialog");
    std::unique_ptr<DesktopPreview> preview(new DesktopPreview(std::move(filter), std::move(source)));

    // A still's rules: the preview size, no cursor.
    const QSize size = previewSize(shared->width(), shared->height());
    platform::StreamConfiguration config;
    // Rounded down to even: 853 gives 426 * 2 = 852.
    config.width = size.width() / 2 * 2;
    config.height = size.height() / 2 * 2;
    config.showsCursor = false;
    config.capturesAudio = false;
    config.minimumFrameIntervalSeconds = kPreviewFrameIntervalSeconds;

    // A plain pointer suffices: returning the unique_ptr does not move the object itself.
    DesktopPreview* self = preview.get();
    platform::FrameStreamCallbacks callbacks;
    callbacks.onFrame = [self](platform::VideoFrame frame) { self->keep(frame); };
    callbacks.onUnexpectedStop = [self](const QString&) { self->ended_ = true; };
    preview->stream_ = screen.makeFrameStream(preview->filter_, config, std::move(callbacks));
    preview->stream_->start();
    return preview;
}

std::optional<QImage> DesktopPreview::latest()
{
    // Copied, not taken: the same picture is returned again until a newer one replaces it.
    std::optional<QImage> picture;
    {
        std::lock_guard lock(mutex_);
        picture = latest_;
    }
    if (picture && !shown_) {
        shown_ = true;
        Log::write("preview: first picture of " + source_ + " from its restored stream");
    }
    return picture;
}

void DesktopPreview::keep(const platform::VideoFrame& frame)
{
    // On the stream's thread.
    if (frame.status != platform::FrameStatus::complete || !frame.pixels)
        return;
    // BGRx in memory is Qt's 0xffRRGGBB on a little-endian machine.
    QImage picture =
        QImage(frame.pixels->data(), frame.width, frame.height, frame.bytesPerLine, QImage::Format_RGB32).copy();
    // The pixels are already copied out of the frame, so latest() waits only for this move.
    std::lock_guard lock(mutex_);
    latest_ = std::move(picture);
}
