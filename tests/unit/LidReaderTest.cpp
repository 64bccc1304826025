/*
 * Lays out temporary folders like the ACPI button's, one subfolder with a state file for each lid,
 * and compares the reader's answer with the expected one.
 */
#include "platform/audio/LinuxLidReader.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An ASSERT in a helper leaves the helper alone: after a failed write the test still goes on to
// its comparison.
void writeLid(const QString& folder, const QString& lid, const QByteArray& text)
{
    ASSERT_TRUE(testenv::writeFile(folder + "/" + lid + "/state", text));
}

// Without logind the ACPI button's state file decides; without that, open.
TEST(LidReaderTest, AcpiStateFileOrOpen)
{
    struct Case {
        QList<std::pair<QString, QByteArray>> lids;
        bool closed;
    };
    const QList<Case> cases{
        {{}, false},
        {{{"LID0", "state:      closed\n"}}, true},
        {{{"LID0", "state:      open\n"}}, false},
        {{{"LID", "garbage\n"}, {"LID0", "state:      closed\n"}}, true}, // unreadable entries are skipped
        {{{"LID", ""}}, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that no lid of an earlier one is read again.
        QTemporaryDir dir;
        for (const auto& [lid, text] : c.lids)
            writeLid(dir.path(), lid, text);
        platform::LinuxLidReader reader(std::nullopt, dir.path());
        EXPECT_EQ(reader.lidClosed(), c.closed);
    }
    platform::LinuxLidReader missing(std::nullopt, "/nonexistent/acpi/lid");
    EXPECT_FALSE(missing.lidClosed());
}

} // namespace
