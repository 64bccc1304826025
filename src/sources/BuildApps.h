#pragma once

#include "platform/screen/ShareableContent.h"
#include "sources/AppSource.h"

#include <QList>

// The capturable applications of a snapshot, each with its capturable windows
// largest first; "ChatGPT" first, the others by name ignoring case. Pure; any thread.
QList<AppSource> buildApps(const platform::ShareableContent& content);
