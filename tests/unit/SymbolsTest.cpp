/*
 * Checks that a symbol asked for again with the same name, size, colour and scale comes back as
 * the same cached pixmap, and that another colour or size gets a picture of its own.
 */
#include "ui/Symbols.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(SymbolsTest, ASymbolPaintedAgainIsTheSamePixmapNotANewDrawing)
{
    // A view repaints its symbols every second for as long as a take runs.
    const QPixmap first = Symbols::pixmap("record.circle.fill", 32, Qt::white, 2.0);
    ASSERT_FALSE(first.isNull());
    for (int paint = 0; paint < 200; ++paint)
        ASSERT_EQ(Symbols::pixmap("record.circle.fill", 32, Qt::white, 2.0).cacheKey(), first.cacheKey());
    // The size counts device pixels: 32 at a scale of 2.0 gives 64 by 64.
    EXPECT_EQ(first.size(), QSize(64, 64));
    EXPECT_EQ(first.devicePixelRatio(), 2.0);
}

TEST(SymbolsTest, EachTintAndSizeIsDrawnInItsOwnColour)
{
    const QImage white = Symbols::pixmap("record.circle.fill", 32, Qt::white).toImage();
    const QImage red = Symbols::pixmap("record.circle.fill", 32, Qt::red).toImage();
    const QImage small = Symbols::pixmap("record.circle.fill", 16, Qt::red).toImage();
    // The centre of the 32 pixel images, where the tint has to be solid.
    const QPoint middle(16, 16);
    EXPECT_EQ(QColor(white.pixel(middle)).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(QColor(red.pixel(middle)).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(small.size(), QSize(16, 16));
}

} // namespace
