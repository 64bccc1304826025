#pragma once

#include <QSettings>
#include <QString>

// The persisted settings store (~/.config/Mervane/Mervane.conf). Values that
// were edited by hand into something of the wrong type read as the default.
// Main thread only.
class Settings {
public:
    Settings();

    QString string(const QString& key, const QString& fallback) const;
    void setString(const QString& key, const QString& value);
    bool boolean(const QString& key, bool fallback) const;
    void setBoolean(const QString& key, bool value);

private:
    mutable QSettings store_;
};
