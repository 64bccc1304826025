/*
 * Lays out small desktop installations in a temporary folder and checks which application name
 * DefaultApplications::nameFor gives for video/mp4. Each case is a map from relative paths to file
 * texts, with a locale and the expected name; one parameterised test writes the files, points an
 * XdgFolders at the subfolders and compares. The current desktop is fixed to gnome, so a case
 * brings in the desktop's own list just by writing a gnome-mimeapps.list.
 */
#include "platform/desktop/DefaultApplications.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using platform::XdgFolders;
namespace DefaultApplications = platform::DefaultApplications;

// Has a plain and a German name, so the result also shows which locale was used.
const char* const kTotem = "[Desktop Entry]\nType=Application\nName=Videos\nName[de]=Videos (de)\nExec=totem %U\n";
const char* const kVlc = "[Desktop Entry]\nType=Application\nName=VLC media player\nExec=vlc %U\n";
const char* const kHidden = "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n";
// Names VLC before Totem, so an answer of "Videos" in a case with this cache means that something
// overruled the cache's order.
const char* const kCache = "[MIME Cache]\nvideo/mp4=vlc.desktop;org.gnome.Totem.desktop;\n";

// Files under a made-up home: "config/..." is XDG_CONFIG_HOME, "data/..." XDG_DATA_HOME,
// "system/..." the one entry of XDG_DATA_DIRS.
struct DefaultCase {
    const char* name;
    std::map<QString, QString> files;
    QString locale;
    // Holds no value when no application is found.
    std::optional<QString> expected;
};

void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class DefaultApplicationName : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultApplicationName, IsFoundAsTheDesktopFindsIt)
{
    const DefaultCase& c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const auto& [path, text] : c.files) {
        const QString file = home.filePath(path);
        // QFile does not create missing folders, so opening a file in a new subfolder would fail
        // without this.
        QDir().mkpath(QFileInfo(file).path());
        // Closed by its destructor at the end of each round, so the texts are written out before
        // nameFor reads them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    XdgFolders folders;
    folders.configHome = home.filePath("config");
    // "etc/..." is the one entry of XDG_CONFIG_DIRS. A case that writes nothing below it leaves
    // the folder missing.
    folders.configDirs = {home.filePath("etc")};
    folders.dataHome = home.filePath("data");
    folders.dataDirs = {home.filePath("system")};
    folders.currentDesktops = {"gnome"};
    EXPECT_EQ(DefaultApplications::nameFor("video/mp4", folders, c.locale), c.expected);
}

// The part after "applications/" is the id by which mimeapps.list and mimeinfo.cache name the
// entry.
const QString kTotemPath = "system/applications/org.gnome.Totem.desktop";
const QString kVlcPath = "system/applications/vlc.desktop";

// An entry that is missing or hidden is passed over and the next id in the same list is tried.
// With VLC among the removed associations, the cache is left with Totem. For de_DE there is no
// Name[de_DE], so Name[de] is taken. No file is called kde-dragonplayer.desktop, so the dash is
// read as a folder border, giving kde/dragonplayer.desktop. In the last case Totem is installed,
// but no list or cache ties it to video/mp4, and that is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultApplicationName,
    testing::Values(
        DefaultCase{"the user's default, skipping one not installed",
                    {{kTotemPath, kTotem},
                     {kVlcPath, kVlc},
                     {"system/applications/mimeinfo.cache", kCache},
                     {"config/mimeapps.list", "[Default Applications]\nvideo/mp4=missing.desktop;org.gnome.Totem.desktop;\n"}},
                    "en_US",
                    "Videos"},
        DefaultCase{"the desktop's own list first",
                    {{kTotemPath, kTotem},
                     {kVlcPath, kVlc},
                     {"config/mimeapps.list", "[Default Applications]\nvideo/mp4=org.gnome.Totem.desktop\n"},
                     {"config/gnome-mimeapps.list", "[Default Applications]\nvideo/mp4=vlc.desktop\n"}},
                    "en_US",
                    "VLC media player"},
        DefaultCase{"no default: the first application that opens the type",
                    {{kTotemPath, kTotem}, {kVlcPath, kVlc}, {"system/applications/mimeinfo.cache", kCache}},
                    "en_US",
                    "VLC media player"},
        DefaultCase{"an association the user removed",
                    {{kTotemPath, kTotem},
                     {kVlcPath, kVlc},
                     {"system/applications/mimeinfo.cache", kCache},
                     {"config/mimeapps.list", "[Removed Associations]\nvideo/mp4=vlc.desktop;\n"}},
                    "en_US",
                    "Videos"},
        DefaultCase{"a hidden entry is not installed",
                    {{"system/applications/gone.desktop", kHidden},
                     {kTotemPath, kTotem},
                     {"etc/mimeapps.list", "[Default Applications]\nvideo/mp4=gone.desktop;org.gnome.Totem.desktop\n"}},
                    "en_US",
                    "Videos"},
        DefaultCase{"the name in the user's language",
                    {{kTotemPath, kTotem}, {"data/applications/mimeapps.list", "[Default Applications]\nvideo/mp4=org.gnome.Totem.desktop\n"}},
                    "de_DE",
                    "Videos (de)"},
        DefaultCase{"an id with a dash names a subfolder",
                    {{"system/applications/kde/dragonplayer.desktop", "[Desktop Entry]\nName=Dragon Player\n"},
                     {"config/mimeapps.list", "[Default Applications]\nvideo/mp4=kde-dragonplayer.desktop\n"}},
                    "en_US",
                    "Dragon Player"},
        DefaultCase{"nothing opens the type", {{kTotemPath, kTotem}}, "en_US", std::nullopt}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return testenv::caseName(info.param.name); });

} // namespace
