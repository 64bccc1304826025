#pragma once

#include "platform/Services.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

// Applications that can be chosen by name alone: those playing sound now, on
// a desktop that shares windows through its own dialog (there, a window no
// snapshot lists can still be recorded). Empty elsewhere. The sound server is
// asked off the main thread.
QCoro::Task<QStringList> appsByName(platform::Services services);
