/*
 * Checks that text is shortened and counted by grapheme clusters, so that an emoji sequence or a
 * letter with its combining mark is kept whole or dropped whole. A table of cases goes through
 * Recorder::shortened, and a second test asks ShortText::characterCount directly. The limit
 * includes the ellipsis, so a cut text keeps one character less than its limit.
 */
#include "sources/ShortText.h"
#include "recorder/Recorder.h"

#include <gtest/gtest.h>

namespace {

struct ShortCase {
    QString text;
    int limit;
    QString expected;
};

// GoogleTest finds this overload through the namespace of ShortCase and prints a failing parameter
// with it, instead of dumping the struct's bytes.
void PrintTo(const ShortCase& c, std::ostream* os)
{
    *os << c.text.toStdString() << " / " << c.limit;
}

class ShortTextCases : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortTextCases, CutsByUserPerceivedCharacters)
{
    const ShortCase& c = GetParam();
    EXPECT_EQ(Recorder::shortened(c.text, c.limit), c.expected) << c.text.toStdString() << " / " << c.limit;
}

const QString kEllipsis = QStringLiteral("\u2026");
const QString kThumbsUpMedium = QStringLiteral("\U0001F44D\U0001F3FD");               // emoji + skin tone
// Five code points and eight UTF-16 units, yet one character: cutting by units could leave a
// broken sequence.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // joined by ZWJ
const QString kFlagFrance = QStringLiteral("\U0001F1EB\U0001F1F7");                   // regional indicators
const QString kEAcute = QStringLiteral("e\u0301");                                    // combining mark
const QString kHangul = QStringLiteral("\u1100\u1161\u11A8");                         // conjoining jamo

// At limit 40, 40 letters stay as they are, while 41 become 39 and the ellipsis. A non-empty text
// that does not fit gives at least the ellipsis, so limit 0 returns one character, the same as
// limit 1.
INSTANTIATE_TEST_SUITE_P(Table, ShortTextCases,
                         testing::Values(ShortCase{"hello", 40, "hello"},
                                         ShortCase{QString(40, 'a'), 40, QString(40, 'a')},
                                         ShortCase{QString(41, 'a'), 40, QString(39, 'a') + kEllipsis},
                                         ShortCase{QString(60, 'b'), 50, QString(49, 'b') + kEllipsis},
                                         ShortCase{QString(50, 'b'), 50, QString(50, 'b')}, ShortCase{"", 40, ""},
                                         ShortCase{"abc", 1, kEllipsis}, ShortCase{"abc", 0, kEllipsis},
                                         ShortCase{kThumbsUpMedium.repeated(3), 2, kThumbsUpMedium + kEllipsis},
                                         ShortCase{kThumbsUpMedium.repeated(3), 3, kThumbsUpMedium.repeated(3)},
                                         ShortCase{kFamily + kFamily + "x", 2, kFamily + kEllipsis},
                                         ShortCase{kFlagFrance.repeated(3), 2, kFlagFrance + kEllipsis},
                                         ShortCase{kEAcute.repeated(5), 3, kEAcute.repeated(2) + kEllipsis},
                                         ShortCase{kEAcute.repeated(5), 5, kEAcute.repeated(5)},
                                         ShortCase{kHangul.repeated(4), 3, kHangul.repeated(2) + kEllipsis}));

TEST(ShortText, CountsGraphemeClusters)
{
    EXPECT_EQ(ShortText::characterCount(kThumbsUpMedium), 1);
    EXPECT_EQ(ShortText::characterCount(kFamily), 1);
    EXPECT_EQ(ShortText::characterCount(kEAcute + "x"), 2);
    // Unicode does not break between CR and LF, so the pair is a single cluster.
    EXPECT_EQ(ShortText::characterCount("\r\n"), 1);
    EXPECT_EQ(ShortText::characterCount(""), 0);
}

} // namespace
