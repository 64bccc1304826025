/*
 * Defines the special members where Content is a complete type, which unique_ptr needs in order to
 * delete it.
 */
#include "platform/media/SampleBuffer.h"

#include "platform/media/SampleBufferContent.h"

namespace platform::media {

SampleBuffer::SampleBuffer(std::unique_ptr<Content> content) : content_(std::move(content)) {}
SampleBuffer::SampleBuffer(SampleBuffer&&) noexcept = default;
SampleBuffer& SampleBuffer::operator=(SampleBuffer&&) noexcept = default;
SampleBuffer::~SampleBuffer() = default;

} // namespace platform::media
