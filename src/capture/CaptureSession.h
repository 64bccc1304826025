#pragma once

#include <QObject>

// Records one take into a raw movie. (Filled in by the capture-session work.)
class CaptureSession : public QObject {
    Q_OBJECT
};
