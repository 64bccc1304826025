/*
 * Checks which of two lid sources a reader believes: an object on the session bus posing as the
 * login manager, or a state file in a temporary folder. The test first leaves the bus name unowned
 * so that the file has to answer. It then registers the fake and builds a second reader while the
 * two sources disagree.
 */
#include "platform/audio/LinuxLidReader.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for systemd-logind's manager object on the session bus.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
    Q_PROPERTY(bool LidClosed READ lidClosed)
public:
    bool closed = false;
    bool lidClosed() const { return closed; }
};

void writeAcpiLid(const QString& folder, const QByteArray& state)
{
    ASSERT_TRUE(testenv::writeFile(folder + "/LID0/state", "state:      " + state + "\n"));
}

TEST(LidReaderLiveTest, LogindAnswersFirstAndTheAcpiFileStandsInWithoutIt)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QTemporaryDir acpi;
    writeAcpiLid(acpi.path(), "closed");

    // No logind on this bus yet: the ACPI file decides.
    platform::LinuxLidReader withoutLogind(bus, acpi.path());
    EXPECT_TRUE(withoutLogind.lidClosed());

    FakeLogind logind;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/login1", &logind, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService("org.freedesktop.login1"));
    platform::LinuxLidReader reader(bus, acpi.path());
    EXPECT_FALSE(reader.lidClosed()); // logind says open, the file is not asked
    // The fake sends no change signal, so the same reader has to ask again to see this new value.
    logind.closed = true;
    EXPECT_TRUE(reader.lidClosed());
    logind.closed = false;
    // The file now agrees with the fake.
    writeAcpiLid(acpi.path(), "open");
    EXPECT_FALSE(reader.lidClosed());
    bus.unregisterService("org.freedesktop.login1");
    bus.unregisterObject("/org/freedesktop/login1");
}

} // namespace

#include "LidReaderLiveTest.moc"
