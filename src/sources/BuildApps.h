#pragma once

#include "platform/screen/ShareableContent.h"
#include "sources/AppSource.h"

#include <QList>
#include <QStringList>

// The capturable applications of a snapshot, each with its capturable windows
// largest first, and the applications in `byName` that have no listed window
// (each once, in any letter case; windows the desktop shares through its own
// dialog are chosen by the application's name); "ChatGPT" first, the others by
// name ignoring case. Pure; any thread.
QList<AppSource> buildApps(const platform::ShareableContent& content, const QStringList& byName = {});
