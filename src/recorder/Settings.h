#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <optional>

// The persisted settings store (~/.config/Mervane/Mervane.conf). Values that
// were edited by hand into something of the wrong type read as the default. A
// file the INI reader cannot read cleanly is copied aside before this store
// first writes to it, so a hand edit it would lose is kept. Main thread only.
class Settings {
public:
    Settings();

    QString string(const QString& key, const QString& fallback) const;
    void setString(const QString& key, const QString& value);
    bool boolean(const QString& key, bool fallback) const;
    void setBoolean(const QString& key, bool value);

    // Why the INI reader would not read `content` as it was meant: the first
    // line that runs into the lines after it, or a section never closed. None
    // when every line reads on its own (pure; any thread).
    static std::optional<QString> unreadableLine(const QByteArray& content);

private:
    void keepUnreadableFileAside();

    mutable QSettings store_;
    bool checkedBeforeWriting_ = false;
};
