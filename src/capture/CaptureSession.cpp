#include "capture/CaptureSession.h"

#include "capture/RecError.h"

// Placeholder until the capture-session work lands.

CaptureSession::CaptureSession(const platform::Services& services, QString url, int width, int height)
    : url_(std::move(url))
{
    Q_UNUSED(services);
    Q_UNUSED(width);
    Q_UNUSED(height);
}

CaptureSession::~CaptureSession() = default;

QCoro::Task<> CaptureSession::start(platform::ContentFilter, platform::StreamConfiguration, bool)
{
    throw RecError("Could not start the file writer");
    co_return;
}

QCoro::Task<> CaptureSession::stop()
{
    throw RecError("Nothing was captured (no video frames).");
    co_return;
}

std::optional<double> CaptureSession::videoTimeNow() { return std::nullopt; }
