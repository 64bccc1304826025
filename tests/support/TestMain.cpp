// Entry of the test programs. Each test runs in its own process (ctest runs
// them one by one), so each gets a fresh private home before Qt starts.

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

void usePrivateHome()
{
    const QString home = testenv::home();
    for (const char* sub : {".config", ".cache", ".local/state", "Videos"})
        QDir().mkpath(home + "/" + sub);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
}

bool onlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool listing = onlyListing(argc, argv); // before gtest strips its flags
    testing::InitGoogleMock(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();
    usePrivateHome();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Mervane");
    QApplication::setApplicationName("Mervane");
    return RUN_ALL_TESTS();
}
