/*
 * Checks source ids, which are an application name, optionally followed by "#win:" and a window
 * number. The parse table reads the two parts separately, because a malformed number loses the
 * window but still leaves the application. The last test writes ids with make and parses them
 * back.
 */
#include "sources/SourceID.h"

#include <gtest/gtest.h>

namespace {

// The texts are plain C strings decoded as UTF-8 in the test, so the rows can hold accented names
// and non-ASCII digits.
struct ParseCase {
    const char* id;
    const char* app;
    std::optional<uint32_t> window;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.id;
}

class SourceIDParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SourceIDParse, SplitsIntoApplicationAndWindow)
{
    const ParseCase& c = GetParam();
    const QString id = QString::fromUtf8(c.id);
    EXPECT_EQ(SourceID::app(id), QString::fromUtf8(c.app)) << c.id;
    EXPECT_EQ(SourceID::window(id), c.window) << c.id;
}

// A sign is accepted as long as the value fits 32 unsigned bits: "+7" gives 7 and "-0" gives 0,
// but "-1" and 4294967296 give no window. Spaces and digits of other scripts are refused. The
// separator is case-sensitive and the name ends at its first occurrence, so "A#win:1#win:2" leaves
// "1#win:2", which is no number.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceIDParse,
    testing::Values(ParseCase{"Safari#win:4711", "Safari", 4711u}, ParseCase{"Safari", "Safari", std::nullopt},
                    ParseCase{"screen", "screen", std::nullopt}, ParseCase{"", "", std::nullopt},
                    ParseCase{"A#win:", "A", std::nullopt}, ParseCase{"A#win:x1", "A", std::nullopt},
                    ParseCase{"A#win:4294967296", "A", std::nullopt}, ParseCase{"A#win:4294967295", "A", 4294967295u},
                    ParseCase{"A#win:99999999999999999999", "A", std::nullopt},
                    ParseCase{"A#win:1#win:2", "A", std::nullopt}, ParseCase{"A#win:+7", "A", 7u},
                    ParseCase{"A#win:-0", "A", 0u}, ParseCase{"A#win:-1", "A", std::nullopt},
                    ParseCase{"A#win:007", "A", 7u}, ParseCase{"A#win: 7", "A", std::nullopt},
                    ParseCase{"A#win:7 ", "A", std::nullopt}, ParseCase{"A#win:+", "A", std::nullopt},
                    ParseCase{"A#win:-", "A", std::nullopt}, ParseCase{"A#win:+-7", "A", std::nullopt},
                    ParseCase{"A#win:٣", "A", std::nullopt}, ParseCase{"A#win:３", "A", std::nullopt},
                    ParseCase{"#win:5", "", 5u}, ParseCase{"A#WIN:5", "A#WIN:5", std::nullopt},
                    ParseCase{"Foo, Inc. — Ünïcødé#win:12", "Foo, Inc. — Ünïcødé", 12u}));

TEST(SourceID, MakeWritesPlainDecimalAndRoundTrips)
{
    EXPECT_EQ(SourceID::screen, "screen");
    EXPECT_EQ(SourceID::sep, "#win:");
    EXPECT_EQ(SourceID::make("Safari", 4711), "Safari#win:4711");
    EXPECT_EQ(SourceID::make("A", 0), "A#win:0");
    EXPECT_EQ(SourceID::make("A", 4294967295u), "A#win:4294967295");
    // Zero is a real window number and must come back as 0, not as an absent window.
    for (uint32_t n : {0u, 1u, 4711u, 4294967295u}) {
        const QString id = SourceID::make("ChatGPT", n);
        EXPECT_EQ(SourceID::app(id), "ChatGPT");
        EXPECT_EQ(SourceID::window(id), n);
    }
}

} // namespace
