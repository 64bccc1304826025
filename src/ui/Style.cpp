/*
 * Gives the widgets their colours and fonts: tones are resolved against the caller's palette or
 * fixed colours, and fonts derive from the application's font.
 */
#include "ui/Style.h"

#include <QApplication>

namespace Style {

namespace {
// The secondary label style is the text colour, half covered.
constexpr double kSecondaryOpacity = 0.5;
} // namespace

QColor color(Tone tone, const QPalette& palette, double opacity)
{
    QColor c;
    switch (tone) {
    case Tone::primary:
        c = palette.color(QPalette::WindowText);
        break;
    case Tone::secondary:
        c = palette.color(QPalette::WindowText);
        opacity *= kSecondaryOpacity;
        break;
    case Tone::orange:
        c = ViewColors::orange();
        break;
    case Tone::red:
        c = ViewColors::red();
        break;
    case Tone::white:
        c = Qt::white;
        break;
    case Tone::black:
        c = Qt::black;
        break;
    }
    // Scales the alpha the colour already has. Secondary at opacity 0.6 on an opaque text colour
    // gives 1 × 0.6 × 0.5 = 0.3.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QFont font(int pixels, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

} // namespace Style
