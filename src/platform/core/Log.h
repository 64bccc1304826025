#pragma once

#include <QString>

// The diagnostics log: one time-stamped line per call in <logs folder>/Mervane.log.
// It lives at the bottom of the tree because every layer writes to it.
namespace Log {

// Queues one line and returns at once; callable from any thread. Lines reach the
// file in call order. A file that cannot be written loses the line silently.
void write(const QString& text);

// The log file's location, fixed on first use.
QString url();

// Blocks until every line queued so far has been handled. For tests and for an
// orderly exit; never needed for correctness.
void flush();

} // namespace Log
