/*
 * Runs cmake, the program and git as separate processes and checks what a user would meet: the
 * installed files, the language of the help, the answers without a display and the commit in the
 * version. The install test copies the build into a temporary folder and then starts the program
 * from there, while the command-line test starts the one MervaneProcess names. The tests share no
 * state, so their order doesn't matter.
 */
#include "integration/MervaneProcess.h"
#include "platform/core/Version.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `cmake --install` with a prefix, as the README tells people to do.
TEST(Install, PutsTheProgramItsDesktopEntryAndItsIconUnderThePrefix)
{
    // Deletes the folder with the whole installation when the test ends, passed or failed.
    QTemporaryDir dir;
    const QString prefix = dir.path() + "/my home/.local"; // a space on the way
    QProcess install;
    install.start("cmake", {"--install", MERVANE_BINARY_DIR, "--prefix", prefix});
    // Also false when cmake can't be started, so a missing tool stops the test here.
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    EXPECT_TRUE(QFileInfo(prefix + "/bin/mervane").isExecutable());
    // Loading the file covers both cases: a missing icon and one that isn't SVG are equally
    // invalid.
    QSvgRenderer icon(prefix + "/share/icons/hicolor/scalable/apps/org.mervane.Mervane.svg");
    EXPECT_TRUE(icon.isValid());

    const QString entryPath = prefix + "/share/applications/org.mervane.Mervane.desktop";
    const QStringList entry = testenv::readFile(entryPath).split('\n');
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.first(), "[Desktop Entry]");
    // Whole lines are compared, quotes included. Exec is a command line, so the space in "my home"
    // needs the quotes; TryExec is a plain path and has none.
    for (const QString& line :
         {QString("Type=Application"), QString("Name=Mervane"), QString("Icon=org.mervane.Mervane"),
          "Exec=\"" + prefix + "/bin/mervane\"", "TryExec=" + prefix + "/bin/mervane"})
        EXPECT_TRUE(entry.contains(line)) << line.toStdString();

    // The software centre's description names this build's version and the entry.
    const QString metainfo = testenv::readFile(prefix + "/share/metainfo/org.mervane.Mervane.metainfo.xml");
    EXPECT_TRUE(metainfo.contains("<launchable type=\"desktop-id\">org.mervane.Mervane.desktop</launchable>"));
    // The version is escaped because its dots and a plus sign, as in 1.2.3+git4.abc1234, have
    // meanings of their own in a pattern.
    EXPECT_TRUE(metainfo.contains(QRegularExpression("<release version=\"" +
                                                     QRegularExpression::escape(platform::version()) +
                                                     "\" date=\"\\d{4}-\\d{2}-\\d{2}\"/>")))
        << metainfo.toStdString();
    // The newline in front makes sure the title macro stands at the start of a line, where man
    // pages need it.
    EXPECT_TRUE(testenv::readFile(prefix + "/share/man/man1/mervane.1").contains("\n.TH MERVANE 1 "));

    // The installed program finds its installed translations: its help is in
    // the user's language, and in English for C and English locales.
    const std::pair<const char*, const char*> helps[] = {
        {"C", "Usage: mervane [OPTION]\n"},
        {"en_US.UTF-8", "Usage: mervane [OPTION]\n"},
        {"de_DE.UTF-8", "Aufruf: mervane [OPTION]\n"},
        {"fr_FR.UTF-8", "Utilisation\u00a0: mervane [OPTION]\n"},
        {"es_ES.UTF-8", "Uso: mervane [OPCIÓN]\n"},
        {"pt_BR.UTF-8", "Uso: mervane [OPÇÃO]\n"},
        {"it_IT.UTF-8", "Uso: mervane [OPZIONE]\n"},
    };
    for (const auto& [locale, firstLine] : helps) {
        QProcess help;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These would override LANG, so a setting of the session running the test could decide the
        // language for every case.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(name);
        env.insert("LANG", locale);
        help.setProcessEnvironment(env);
        help.start(prefix + "/bin/mervane", {"--help"});
        ASSERT_TRUE(help.waitForFinished(10000)) << locale;
        EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).startsWith(QString::fromUtf8(firstLine))) << locale;
    }
}

// --help and --version answer on a terminal with no desktop at all, and do not
// start the program.
TEST(CommandLine, HelpAndVersionAnswerWithoutADesktop)
{
    struct Case {
        QString option;
        QString said;
    };
    const QString version = QString("mervane ") + platform::version() + "\n";
    for (const Case& c : {Case{"--version", version}, Case{"--help", "      --version  print the version and exit\n"},
                          Case{"-h", "  -h, --help     print this help and exit\n"}}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a value such as "offscreen" would let a window program start
        // without a display and hide that the option needed one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        program.setProcessEnvironment(env);
        program.start(MervaneProcess::program(), {c.option});
        // A program that went on to run instead of answering would still be going after 10 s and
        // fail here.
        ASSERT_TRUE(program.waitForFinished(10000)) << c.option.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << c.option.toStdString();
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        // The version must be the entire output, while for the help one line is looked for, with
        // its exact spacing.
        EXPECT_TRUE(c.option == "--version" ? out == c.said : out.contains(c.said))
            << c.option.toStdString() << ": " << out.toStdString();
    }
}

// A build of a checkout names the commit it was built from (or is the tagged
// release itself), so every build tells which sources it is.
TEST(Version, NamesTheCommitOfTheCheckoutItWasBuiltFrom)
{
    const QString git = "git";
    QProcess head;
    head.start(git, {"-C", MERVANE_SOURCE_DIR, "rev-parse", "--short", "HEAD"});
    // Without git, or outside a checkout, there is no commit to compare with, so the test is
    // skipped rather than failed.
    if (!head.waitForFinished(10000) || head.exitCode() != 0)
        GTEST_SKIP() << "not a git checkout";
    const QString hash = QString::fromUtf8(head.readAllStandardOutput()).trimmed();
    QProcess tags;
    tags.start(git, {"-C", MERVANE_SOURCE_DIR, "tag", "--points-at", "HEAD"});
    ASSERT_TRUE(tags.waitForFinished(10000));
    const QString version = platform::version();
    // Tags come one per line and are compared whole, so v1.2.30 doesn't count as v1.2.3.
    const bool tagged = QString::fromUtf8(tags.readAllStandardOutput()).split('\n').contains("v" + version);
    // With HEAD at abc1234, 1.2.3+git4.abc1234 passes, and plain 1.2.3 passes only if the tag
    // v1.2.3 points at HEAD. The anchors refuse anything added before or after.
    EXPECT_TRUE(tagged || QRegularExpression("^\\d+\\.\\d+\\.\\d+\\+git\\d+\\." + hash + "$").match(version).hasMatch())
        << version.toStdString() << " does not name commit " << hash.toStdString();
}

} // namespace
