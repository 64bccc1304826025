#include "recorder/Recorder.h"

// Until device selection lands: no microphone is recorded.
std::optional<Recorder::RecordingMic> Recorder::resolveRecordingMic() const { return std::nullopt; }

Recorder::FilterResult Recorder::makeFilter(const platform::ShareableContent& content) const
{
    Q_UNUSED(content);
    throw std::runtime_error("no filter yet");
}
