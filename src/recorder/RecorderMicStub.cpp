#include "recorder/Recorder.h"

// Until the content filter lands there is nothing to capture.
Recorder::FilterResult Recorder::makeFilter(const platform::ShareableContent& content) const
{
    Q_UNUSED(content);
    throw std::runtime_error("no filter yet");
}
