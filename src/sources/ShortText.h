#pragma once

#include <QString>

// Counting and cutting text by user-perceived characters (extended grapheme
// clusters), so an emoji or a letter with combining marks counts as one.
namespace ShortText {

int characterCount(const QString& text);

// `text` when it has at most `limit` characters; otherwise its first
// `limit` - 1 characters followed by "…", `limit` characters in all.
QString shortened(const QString& text, int limit);

} // namespace ShortText
