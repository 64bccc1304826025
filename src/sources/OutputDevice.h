#pragma once

#include <QHashFunctions>
#include <QString>

namespace Devices {

// One audio output device (a PulseAudio sink): its stable id and its name,
// "?" when the name cannot be read.
struct Output {
    QString uid;
    QString name;

    friend bool operator==(const Output&, const Output&) = default;
};

inline size_t qHash(const Output& o, size_t seed = 0) { return qHashMulti(seed, o.uid, o.name); }

} // namespace Devices
