#pragma once

#include <QLocale>
#include <QString>

#include <vector>

// Where the speech of an announcement of `text` begins and ends inside its
// rendered file, in seconds: the program's voice says the same words the same
// way each time. -1 for both when it could not be rendered. The voice is the
// one the program picks for `locale`, with the translations of the build
// tree: the test's own locale unless told.
struct Speech {
    double lead = -1;
    double end = -1;
};
Speech spoken(const QString& text, const QLocale& locale = QLocale::system());
// The rendered sound itself, mono at the movie's rate; empty when it could not be rendered.
std::vector<float> spokenSound(const QString& text, const QLocale& locale = QLocale::system());
