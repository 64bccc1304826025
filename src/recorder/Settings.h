#pragma once

#include "recorder/SettingKeys.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The persisted settings store (~/.config/Mervane/Mervane.conf). A value that
// cannot be read as it was meant reads as the default: one edited by hand
// into something of the wrong type, one on a line the INI reader runs into
// the lines after it, one longer than its key's limit (SettingKeys.h). A file
// the INI reader cannot read cleanly is copied aside before this store first
// writes to it, so a hand edit it would lose is kept; the values that read as
// their defaults are left out of what it then writes. Main thread only.
class Settings {
public:
    Settings();

    QString string(const QString& key, const QString& fallback) const;
    void setString(const QString& key, const QString& value);
    bool boolean(const QString& key, bool fallback) const;
    void setBoolean(const QString& key, bool value);
    // A key of the table, with the table's default.
    QString string(const SettingKey& key) const;
    bool boolean(const SettingKey& key) const;

    // Reads the file again when it changed since (another program, a hand
    // edit); what this process set and has not written yet is written first.
    void reload();
    QString fileName() const { return store_.fileName(); }

    // Why the INI reader would not read `content` as it was meant: the first
    // line that runs into the lines after it, or a section never closed. None
    // when every line reads on its own (pure; any thread).
    static std::optional<QString> unreadableLine(const QByteArray& content);
    // The keys on such lines, as the store names them ("source",
    // "screenCastToken/ChatGPT"), in the file's order (pure; any thread).
    static QStringList unreadableKeys(const QByteArray& content);

private:
    struct BrokenLine {
        QString why;
        QString key; // "" when the line names none
    };
    static QList<BrokenLine> brokenLines(const QByteArray& content);
    static qsizetype length(const QVariant& value);
    std::optional<QString> whyUnreadable(const QString& key, const QVariant& value) const;
    // False (and logged once) when `value` of `key` counts as its default.
    bool readsAsMeant(const QString& key, const QVariant& value) const;
    const QStringList& unreadableKeysNow() const;
    void keepUnreadableFileAside();

    mutable QSettings store_;
    bool checkedBeforeWriting_ = false;
    mutable QString fileStamp_;
    mutable QStringList unreadableKeys_;
    mutable QSet<QString> loggedUnreadable_;
};
