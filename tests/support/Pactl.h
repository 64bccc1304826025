#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testenv {

// Runs pactl against the session's sound server (PULSE_SERVER) with an argument
// vector. Its trimmed output, or none when it failed.
inline std::optional<QString> pactl(const QStringList& args)
{
    QProcess p;
    p.start("pactl", args);
    if (!p.waitForFinished(10'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A module loaded into the sound server for the life of this object, e.g.
//   LoadedModule mic{"module-sine-source", "source_name=second-mic",
//                    "source_properties=\"device.description='Second Microphone'\""};
class LoadedModule {
public:
    explicit LoadedModule(const QStringList& args) : index_(pactl(QStringList{"load-module"} + args).value_or("")) {}
    ~LoadedModule() { unload(); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return !index_.isEmpty(); }
    void unload()
    {
        if (loaded())
            pactl({"unload-module", index_});
        index_.clear();
    }

private:
    QString index_; // the number pactl printed; empty when none is loaded
};

// Device properties for a module argument, quoted the way the server's
// argument parser wants a description with spaces.
inline QString properties(const QString& key, const QString& description, const QString& extra = {})
{
    return key + "=\"device.description='" + description + "'" + (extra.isEmpty() ? "" : " " + extra) + "\"";
}

} // namespace testenv
