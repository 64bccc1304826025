#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `cmake --install` with a prefix, as the README tells people to do.
TEST(Install, PutsTheProgramItsDesktopEntryAndItsIconUnderThePrefix)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + "/my home/.local"; // a space on the way
    QProcess install;
    install.start("cmake", {"--install", MERVANE_BINARY_DIR, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    EXPECT_TRUE(QFileInfo(prefix + "/bin/mervane").isExecutable());
    QSvgRenderer icon(prefix + "/share/icons/hicolor/scalable/apps/org.mervane.Mervane.svg");
    EXPECT_TRUE(icon.isValid());

    const QString entryPath = prefix + "/share/applications/org.mervane.Mervane.desktop";
    const QStringList entry = testenv::readFile(entryPath).split('\n');
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.first(), "[Desktop Entry]");
    for (const QString& line :
         {QString("Type=Application"), QString("Name=Mervane"), QString("Icon=org.mervane.Mervane"),
          "Exec=\"" + prefix + "/bin/mervane\"", "TryExec=" + prefix + "/bin/mervane"})
        EXPECT_TRUE(entry.contains(line)) << line.toStdString();
}

} // namespace
