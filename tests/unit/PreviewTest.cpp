#include "recorder/PreviewSize.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    QSize source;
    QSize still;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.source.width() << "x" << c.source.height(); }

class PreviewSizeRule : public testing::TestWithParam<SizeCase> {};

TEST_P(PreviewSizeRule, CapsTheWidthAt760AndNeverEnlarges)
{
    EXPECT_EQ(previewSize(GetParam().source.width(), GetParam().source.height()), GetParam().still);
}

INSTANTIATE_TEST_SUITE_P(Sources, PreviewSizeRule,
                         testing::Values(SizeCase{{2880, 1800}, {760, 475}}, SizeCase{{1920, 1080}, {760, 427}},
                                         SizeCase{{600, 400}, {600, 400}}, SizeCase{{3000, 2}, {760, 2}},
                                         SizeCase{{760, 100}, {760, 100}}, SizeCase{{0, 0}, {2, 2}}));

} // namespace
