#pragma once

#include <memory>

namespace platform::media {

// One buffer of media handed from a reader's output to a writer's input:
// compressed samples as stored, or a stretch of decoded audio. Only the media
// folder looks inside (SampleBufferContent.h).
class SampleBuffer {
public:
    struct Content;

    explicit SampleBuffer(std::unique_ptr<Content> content);
    SampleBuffer(SampleBuffer&&) noexcept;
    SampleBuffer& operator=(SampleBuffer&&) noexcept;
    ~SampleBuffer();

    const Content& content() const { return *content_; }

private:
    std::unique_ptr<Content> content_;
};

} // namespace platform::media
