#include "ui/TrayIcon.h"

#include "ui/Symbols.h"
#include "ui/ViewLook.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const int kTrayIconPixels[] = {16, 22, 24, 32, 48, 64};
// One pixel of halo at 16 pixels, growing with the icon.
constexpr double kHaloPixelsPerIconPixel = 1.0 / 16;
// The relative luminance at which black and white contrast equally with a colour.
constexpr double kEvenContrastLuminance = 0.179;

double channelLuminance(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& c)
{
    return 0.2126 * channelLuminance(c.redF()) + 0.7152 * channelLuminance(c.greenF()) +
           0.0722 * channelLuminance(c.blueF());
}

// The colour that stands out most against `color`: black or white.
QColor haloColor(const QColor& color)
{
    return relativeLuminance(color) > kEvenContrastLuminance ? QColor(Qt::black) : QColor(Qt::white);
}

// The glyph at `pixels` square, a little smaller than the square, over the
// same shape widened by the halo in the contrasting colour.
QPixmap haloedGlyph(const QString& symbol, int pixels, const QColor& tint)
{
    const int halo = std::max(1, int(std::lround(pixels * kHaloPixelsPerIconPixel)));
    const int glyphPixels = pixels - 2 * halo;
    const QPixmap glyph = Symbols::pixmap(symbol, glyphPixels, tint);
    const QPixmap ring = Symbols::pixmap(symbol, glyphPixels, haloColor(tint));

    QPixmap out(pixels, pixels);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The halo: the shape stamped at every offset within the halo's radius.
    for (int dy = -halo; dy <= halo; ++dy)
        for (int dx = -halo; dx <= halo; ++dx)
            if (dx * dx + dy * dy <= halo * halo + halo)
                p.drawPixmap(halo + dx, halo + dy, ring);
    p.drawPixmap(halo, halo, glyph);
    return out;
}

} // namespace

QIcon trayIcon(const StatusButtonLook& look, const QColor& textColor)
{
    const QColor tint = look.tintRed ? ViewColors::red() : textColor;
    QIcon icon;
    for (int pixels : kTrayIconPixels)
        icon.addPixmap(haloedGlyph(look.symbol, pixels, tint));
    return icon;
}
