#pragma once

#include <QCoreApplication>
#include <QHashFunctions>
#include <QString>

// One entry of the microphone menu: a device id, or one of the two reserved ids.
struct MicOption {
    QString id;
    QString name;

    static MicOption automatic() { return {"auto", QCoreApplication::translate("MicOption", "Automatic")}; }
    static MicOption none() { return {"none", QCoreApplication::translate("MicOption", "No Microphone")}; }

    friend bool operator==(const MicOption&, const MicOption&) = default;
};

inline size_t qHash(const MicOption& m, size_t seed = 0) { return qHashMulti(seed, m.id, m.name); }
