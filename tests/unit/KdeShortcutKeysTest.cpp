// Which of KDE Plasma's shortcut service's components holds our session's
// shortcuts, as each Plasma version's portal names it. (The real service is
// asked by the Wayland tests on KDE.)

#include "platform/desktop/KdeShortcutKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using platform::KdeShortcutKeys;

namespace {

// The service's main components, as allMainComponents lists them.
QList<QStringList> components(const QStringList& names)
{
    QList<QStringList> list{{"kwin", "KWin", "", ""}, {"org.kde.krunner.desktop", "KRunner", "", ""}};
    for (const QString& name : names)
        list.append({name, name, "", ""});
    return list;
}

struct ComponentCase {
    const char* desktop;
    QString appId;
    QStringList present;
    std::optional<QString> ours;
};

void PrintTo(const ComponentCase& c, std::ostream* os)
{
    *os << c.desktop;
}

class KdeShortcutComponent : public testing::TestWithParam<ComponentCase> {};

TEST_P(KdeShortcutComponent, IsTheOneThePortalNamedForOurSession)
{
    const ComponentCase& c = GetParam();
    const QStringList names = KdeShortcutKeys::componentNamesFor("Mervane", c.appId);
    EXPECT_EQ(KdeShortcutKeys::firstPresent(components(c.present), names), c.ours);
}

INSTANTIATE_TEST_SUITE_P(
    PlasmaVersions, KdeShortcutComponent,
    testing::Values(
        // Plasma 5.27 names it by the session's token.
        ComponentCase{"Plasma 5.27", "org.mervane.Mervane", {"Mervane"}, QString("Mervane")},
        // Plasma 6 puts "token_" before it, for a program it knows no app id of.
        ComponentCase{"Plasma 6 without app id", "org.mervane.Mervane", {"token_Mervane"}, QString("token_Mervane")},
        // Plasma 6 names it by the app id of a program registered with the
        // portal, whatever an earlier run without one left.
        ComponentCase{"Plasma 6 with app id",
                      "org.mervane.Mervane",
                      {"token_Mervane", "org.mervane.Mervane"},
                      QString("org.mervane.Mervane")},
        // Another program's component merely ending with our token is not ours.
        ComponentCase{
            "other programs only", "org.mervane.Mervane", {"OtherMervane", "token_OtherMervane"}, std::nullopt},
        // Without an app id only the token's names are looked for.
        ComponentCase{"no app id", "", {"org.mervane.Mervane"}, std::nullopt}));

} // namespace
