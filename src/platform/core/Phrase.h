#pragma once

#include <QString>

namespace platform {

// A sentence to be spoken, kept in the program's own English until the voice
// that says it, and so its language, is known: `source` is its entry in the
// catalogue's "Spoken" context (marked with QT_TRANSLATE_NOOP where it is
// written), and a "%1" in it stands for `argument`, already in words.
struct Phrase {
    Phrase(const char* source, QString argument = {}) : source(source), argument(std::move(argument)) {}

    const char* source;
    QString argument;

    // The sentence as the program says it in English.
    QString english() const;
};

// The catalogue context of every spoken sentence.
inline constexpr char kSpokenContext[] = "Spoken";

} // namespace platform
