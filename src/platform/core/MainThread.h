#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace platform {

// Runs fn on the thread of `context` (the main thread for the Recorder and the
// views) from any thread. Once `context` is destroyed the call is dropped, which
// is how callbacks that outlive a call hold their owner weakly.
template <typename Fn>
void postTo(QObject* context, Fn&& fn)
{
    QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
}

} // namespace platform
