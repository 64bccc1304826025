// The README's and the man page's tables of the settings keys against the
// keys' table of the code: the same keys, each with the same default.

#include "recorder/SettingKeys.h"
#include "sources/MicOption.h"
#include "support/TestEnvironment.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Key -> default as a document writes them; a group's key is written with
// what follows its name ("screenCastToken/SOURCE") and is kept as the name.
using Documented = QMap<QString, QString>;

QString groupName(const QString& key)
{
    const qsizetype slash = key.indexOf('/');
    return slash < 0 ? key : key.left(slash + 1);
}

// The rows "| `key` | `default` | ... |" of the README's Settings section.
Documented readmeTable(const QString& readme)
{
    Documented keys;
    const qsizetype start = readme.indexOf("\n## Settings\n");
    if (start < 0)
        return keys;
    const qsizetype end = readme.indexOf("\n## ", start + 1);
    for (const QString& line : readme.mid(start, end - start).split('\n')) {
        if (!line.startsWith("| `"))
            continue;
        const QStringList cells = line.split('|');
        if (cells.size() < 4)
            continue;
        QString key = cells[1].trimmed();
        QString fallback = cells[2].trimmed();
        key.remove('`');
        fallback = fallback == "none" ? QString() : fallback.remove('`');
        keys.insert(groupName(key), fallback);
    }
    return keys;
}

// The rows "key|default|T{" between .TS and .TE, the heading row aside.
Documented manTable(const QString& page)
{
    Documented keys;
    const qsizetype start = page.indexOf("\n.TS\n");
    const qsizetype end = page.indexOf("\n.TE\n", start);
    if (start < 0 || end < 0)
        return keys;
    for (const QString& line : page.mid(start, end - start).split('\n')) {
        const QStringList cells = line.split('|');
        if (cells.size() != 3 || !cells[2].startsWith("T{"))
            continue;
        keys.insert(groupName(cells[0].trimmed()), cells[1].trimmed() == "none" ? QString() : cells[1].trimmed());
    }
    return keys;
}

Documented codeTable()
{
    Documented keys;
    for (const SettingKey& k : settingKeys::kAll)
        keys.insert(QString::fromLatin1(k.name), QString::fromLatin1(k.fallback));
    return keys;
}

struct DocCase {
    const char* name;
    const char* path;
    Documented (*read)(const QString&);
};

void PrintTo(const DocCase& c, std::ostream* os) { *os << c.name; }

class SettingsDocs : public testing::TestWithParam<DocCase> {};

TEST_P(SettingsDocs, ListEveryKeyOfTheCodeWithItsDefault)
{
    const QString text = testenv::readFile(QString(MERVANE_SOURCE_DIR) + "/" + GetParam().path);
    ASSERT_FALSE(text.isEmpty()) << GetParam().path;
    const Documented documented = GetParam().read(text);
    const Documented code = codeTable();
    EXPECT_EQ(documented.keys(), code.keys());
    for (auto it = code.begin(); it != code.end(); ++it)
        EXPECT_EQ(documented.value(it.key(), "(not listed)").toStdString(), it.value().toStdString())
            << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, SettingsDocs,
                         testing::Values(DocCase{"README", "README.md", readmeTable},
                                         DocCase{"manPage", "src/app/mervane.1", manTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each document has its keys in that one place: no second list of them.
TEST(SettingsDocs, EachDocumentHasOneSectionOfSettings)
{
    const QString page = testenv::readFile(QString(MERVANE_SOURCE_DIR) + "/src/app/mervane.1");
    EXPECT_EQ(page.count("\n.SH SETTINGS\n"), 1);
    EXPECT_EQ(page.count("\n.TS\n"), 1);
    const QString readme = testenv::readFile(QString(MERVANE_SOURCE_DIR) + "/README.md");
    EXPECT_EQ(readme.count("\n## Settings\n"), 1);
}

// The microphone's default is the automatic choice the device list offers.
TEST(SettingKeys, TheMicrophonesDefaultIsTheAutomaticChoice)
{
    EXPECT_EQ(QString::fromLatin1(settingKeys::mic.fallback), MicOption::automatic().id);
}

// Every key the Preferences window shows has a label and a section, and a
// choice key has choices among which its default is.
TEST(SettingKeys, EveryUserFacingKeyIsLabelledAndAChoicesDefaultIsOneOfThem)
{
    for (const SettingKey& k : settingKeys::kAll) {
        if (k.kind == SettingKind::hidden)
            continue;
        EXPECT_STRNE(k.label, "") << k.name;
        EXPECT_STRNE(k.section, "") << k.name;
        if (k.kind != SettingKind::choice)
            continue;
        ASSERT_FALSE(k.choices.empty()) << k.name;
        EXPECT_EQ(settingKeys::chosen(k, k.fallback), QString::fromLatin1(k.fallback)) << k.name;
        EXPECT_TRUE(std::any_of(k.choices.begin(), k.choices.end(),
                                [&](const SettingChoice& c) { return qstrcmp(c.value, k.fallback) == 0; }))
            << k.name;
    }
}

} // namespace
