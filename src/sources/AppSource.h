/*
 * Plain values for an application and its windows, compared and hashed by full content, so a
 * changed title or window order makes them unequal.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstdint>

// One capturable application with its windows, largest on-screen area first.
struct AppSource {
    struct Win {
        uint32_t id = 0;
        QString title;
        bool onScreen = false;

        friend bool operator==(const Win&, const Win&) = default;
    };

    QString name;
    QList<Win> windows;

    // The name is the identity: entries with different windows still share an id.
    const QString& id() const { return name; }

    friend bool operator==(const AppSource&, const AppSource&) = default;
};

// Must cover only fields that equality compares, so equal values hash alike.
inline size_t qHash(const AppSource::Win& w, size_t seed = 0) { return qHashMulti(seed, w.id, w.title, w.onScreen); }
inline size_t qHash(const AppSource& a, size_t seed = 0) { return qHashMulti(seed, a.name, a.windows); }
