#include "platform/core/Log.h"

#include "platform/core/SerialQueue.h"
#include "platform/desktop/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace Log {

namespace {

const char* const kTimeStampPattern = "yyyy-MM-dd HH:mm:ss";

platform::SerialQueue& queue()
{
    static platform::SerialQueue q("Mervane.log");
    return q;
}

void append(const QString& path, const QByteArray& line)
{
    QFile file(path);
    // Opening for appending must not create a missing file; only the whole-file
    // write below does, so a first line stands alone in a new file.
    if (file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        file.write(line);
        file.close();
        return;
    }
    QFile fresh(path);
    if (fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fresh.write(line);
}

} // namespace

QString url()
{
    static const QString path = platform::Paths::logsFolder() + "/Mervane.log";
    return path;
}

void write(const QString& text)
{
    // QLocale and QDateTime are reentrant, so formatting on the caller's thread is
    // safe when several threads log at once.
    const QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), kTimeStampPattern);
    QByteArray line = (stamp + "  " + text + "\n").toUtf8();
    const QString path = url();
    queue().async([path, line = std::move(line)] { append(path, line); });
}

void flush()
{
    queue().sync([] {});
}

} // namespace Log
