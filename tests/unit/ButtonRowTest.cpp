/*
 * Lays out blocks of known widths in a button row and checks on which line each one lands, how
 * wide it gets and how tall the row becomes. Each case builds a new window, sets the row's width
 * and lets the event loop run before it reads the geometry.
 */
#include "ui/ButtonRow.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr int kSpacing = 10;

// A button that asks for a set size; it grows when `grows`.
class Block : public QWidget {
public:
    Block(int width, bool grows, QWidget* parent) : QWidget(parent), width_(width)
    {
        setSizePolicy(grows ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {width_, 40}; }

private:
    int width_;
};

TEST(ButtonRow, ButtonsThatDoNotFitTakeTheNextLineAndGrowingOnesShareTheRoomLeft)
{
    // At 300 the first two need 150 + 10 + 100 = 260 and the third would make 390, so it starts a
    // new line. With the second hidden, 150 + 10 + 120 + 10 + 40 = 330 just fits. At 140 each
    // block stands alone, even the one of 150 that is wider than the row.
    struct Case {
        const char* what;
        int width;
        bool secondHidden;
        QList<int> lineOf; // each shown button's line, in order
    };
    // Buttons of 150, 100, 120 (growing) and 40 (fixed): 440 with spacing.
    const std::vector<Case> cases = {
        {"all on one line", 460, false, {0, 0, 0, 0}},
        {"exactly as wide as all of them", 440, false, {0, 0, 0, 0}},
        {"one pixel short: the last goes below", 439, false, {0, 0, 0, 1}},
        {"narrow: two lines", 300, false, {0, 0, 1, 1}},
        {"a hidden button takes no room", 330, true, {0, 0, 0}},
        {"narrower than any two", 140, false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* row = new ButtonRow(kSpacing, &window);
        QList<QWidget*> blocks;
        for (const auto& [w, grows] : std::vector<std::pair<int, bool>>{{150, true}, {100, true}, {120, true}, {40, false}}) {
            blocks.append(new Block(w, grows, row));
            row->add(blocks.last());
        }
        blocks[1]->setVisible(!c.secondHidden);
        window.show();
        row->setGeometry(0, 0, c.width, row->heightForWidth(c.width));
        testenv::spin(20ms);

        const int lines = c.lineOf.last() + 1;
        EXPECT_EQ(row->lineCount(c.width), lines);
        // Two lines of 40 with one gap of 10 make 90.
        EXPECT_EQ(row->minimumHeight(), lines * 40 + (lines - 1) * kSpacing);
        // Counts shown blocks only, because lineOf has no entry for a hidden one.
        int shown = 0;
        for (QWidget* b : blocks) {
            if (b->isHidden())
                continue;
            SCOPED_TRACE(shown);
            const QRect g = b->geometry();
            EXPECT_EQ(g.top(), c.lineOf[shown] * (40 + kSpacing));
            EXPECT_GE(g.width(), b->sizeHint().width()) << "a button narrower than its words";
            // A block wider than the row may stick out, but by no more than its own hint. The 1 is
            // taken off because QRect's right() is left + width - 1.
            EXPECT_LE(g.right(), std::max(c.width, b->sizeHint().width()) - 1);
            ++shown;
        }
        // The fixed one keeps its size; a line's growing buttons fill it.
        EXPECT_EQ(blocks[3]->width(), 40);
        if (c.lineOf == QList<int>{0, 0, 0, 0}) {
            // The fixed block ends at the right edge only if the growing ones took all the spare
            // room, 20 pixels at a width of 460.
            EXPECT_EQ(blocks[3]->geometry().right(), c.width - 1);
        }
    }
}

} // namespace
