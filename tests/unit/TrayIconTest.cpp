/*
 * Checks that the tray icon can be made out on both a black and a white panel in the listed states
 * and theme colours. Each icon is painted onto a plain panel, and the contrast of its visible
 * pixels against that panel is measured with the WCAG formula.
 */
#include "ui/TrayIcon.h"
#include "ui/StatusButtonLook.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using State = TakeState;

namespace {

// WCAG asks 3:1 of the parts of a graphic needed to make it out.
constexpr double kMinContrast = 3.0;
const int kCheckedPixels[] = {16, 22, 32};

double luminance(const QColor& c)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it, because
    // luminance is a weighted sum of linear light.
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black against
    // white gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The icon drawn on a plain panel of `panel` colour: the contrast that its
// strongest tenth of visible pixels reach against the panel.
double contrastOn(const QPixmap& icon, const QColor& panel)
{
    const QImage alone = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage drawn(icon.size(), QImage::Format_ARGB32);
    drawn.fill(panel);
    QPainter p(&drawn);
    p.drawImage(0, 0, alone);
    // Painting has to end before the pixels of the image are read.
    p.end();
    std::vector<double> seen;
    // The icon's own alpha picks the pixels that are at least half opaque, but the colour is read
    // after blending with the panel, as the eye would see it.
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (qAlpha(alone.pixel(x, y)) >= 128)
                seen.push_back(contrast(drawn.pixelColor(x, y), panel));
    // An icon with nothing visible gets the lowest contrast there is, so it fails the 3:1 check.
    if (seen.empty())
        return 1.0;
    std::sort(seen.begin(), seen.end(), std::greater<>());
    // With 200 visible pixels this is the one at index 20, so about a tenth of them reach at least
    // this contrast and a few stray strong pixels cannot pass the icon.
    return seen[seen.size() / 10];
}

struct IconCase {
    const char* name;
    State state;
    QColor themeText; // the application palette's text colour
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrayIcons : public testing::TestWithParam<IconCase> {};

TEST_P(TrayIcons, StandOutOnDarkAndLightPanels)
{
    const IconCase& c = GetParam();
    const QIcon icon = trayIcon(StatusButtonLook::forState(c.state, "ChatGPT", 5), c.themeText);
    // Both panels are tried whatever the theme's text colour, so black text has to yield an icon
    // that also shows on black.
    for (int pixels : kCheckedPixels)
        for (const QColor& panel : {QColor(Qt::black), QColor(Qt::white)})
            EXPECT_GE(contrastOn(icon.pixmap(pixels), panel), kMinContrast)
                << pixels << " pixels on " << panel.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(States, TrayIcons,
                         testing::Values(IconCase{"idle, light theme", State::idle, Qt::black},
                                         IconCase{"idle, dark theme", State::idle, Qt::white},
                                         IconCase{"starting, light theme", State::starting, Qt::black},
                                         IconCase{"starting, dark theme", State::starting, Qt::white},
                                         IconCase{"recording, light theme", State::recording, Qt::black},
                                         IconCase{"recording, dark theme", State::recording, Qt::white},
                                         IconCase{"saving, light theme", State::saving, Qt::black},
                                         IconCase{"saving, dark theme", State::saving, QColor(0xee, 0xee, 0xec)}));

} // namespace
