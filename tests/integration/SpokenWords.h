#pragma once

#include <QString>

// Where the speech of an announcement of `text` begins and ends inside its
// rendered file, in seconds: the program's voice says the same words the same
// way each time. -1 for both when it could not be rendered.
struct Speech {
    double lead = -1;
    double end = -1;
};
Speech spoken(const QString& text);
