#include "recorder/Recorder.h"

// Stop and save. (Filled in by the record-and-save work.)

QCoro::Task<> Recorder::stop(std::optional<QString> note)
{
    Q_UNUSED(note);
    co_return;
}
