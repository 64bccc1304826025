#include "platform/screen/x11/X11WindowFacts.h"

#include <gtest/gtest.h>

#include <ostream>

using platform::X11WindowFacts;

namespace {

// An 800x600 client at (560, 257) as different window managers leave it.
struct FrameCase {
    const char* desktop;
    QMargins netFrameExtents;
    QMargins gtkFrameExtents;
    QRect topLevelRect;
    QRect frame;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.desktop;
}

class X11WindowFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(X11WindowFrame, IsWhatTheXServerHoldsOfTheWindowAsAPersonSeesIt)
{
    const FrameCase& c = GetParam();
    X11WindowFacts facts;
    facts.clientRect = QRect(560, 257, 800, 600);
    facts.netFrameExtents = c.netFrameExtents;
    facts.gtkFrameExtents = c.gtkFrameExtents;
    facts.topLevelRect = c.topLevelRect;
    EXPECT_EQ(facts.frameRect(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11WindowFrame,
    testing::Values(
        // No window manager, or one that adds nothing.
        FrameCase{"undecorated", {}, {}, {}, QRect(560, 257, 800, 600)},
        // Openbox draws its title bar and borders in the frame window it
        // puts the client in: all of it can be recorded.
        FrameCase{"frame window holding the decoration",
                  QMargins(1, 24, 1, 1),
                  {},
                  QRect(559, 233, 802, 625),
                  QRect(559, 233, 802, 625)},
        // KWin 6 on Wayland tells the extents of the decoration it draws
        // itself, around a frame window of the client's own size.
        FrameCase{"decoration drawn by the compositor",
                  QMargins(1, 36, 1, 1),
                  {},
                  QRect(560, 257, 800, 600),
                  QRect(560, 257, 800, 600)},
        // A top-level not asked for (as when the server did not answer).
        FrameCase{"frame window not known", QMargins(1, 36, 1, 1), {}, {}, QRect(559, 221, 802, 637)},
        // A GTK window's shadow is inside the client and is not the window.
        FrameCase{
            "client-side decoration with a shadow", {}, QMargins(20, 16, 20, 24), {}, QRect(580, 273, 760, 560)}));

} // namespace
