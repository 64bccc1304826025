#include "recorder/Recorder.h"

// The live preview. (Filled in by the main-window work.)

void Recorder::setPreviewActive(bool on)
{
    previewActive_ = on;
    if (on && !previewLoopRunning_)
        startPreviewLoop();
}

void Recorder::startPreviewLoop() {}

void Recorder::refreshPreviewSoon() { capturePreview(); }

QCoro::Task<> Recorder::capturePreview() { co_return; }
