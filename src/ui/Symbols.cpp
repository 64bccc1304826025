#include "ui/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>

// Resources of a static library register only when asked; outside any namespace.
static void registerResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace Symbols {

namespace {

void ensureResources()
{
    static const bool done = [] {
        registerResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString resourcePath(const QString& symbol)
{
    return ":/mervane/symbols/" + symbol + ".svg";
}

} // namespace

QString themeName(const QString& symbol)
{
    static const QHash<QString, QString> names{
        {"stop.fill", "media-playback-stop"}, {"play.fill", "media-playback-start"}, {"folder", "folder"},
        {"mic", "audio-input-microphone"},    {"headphones", "audio-headphones"},    {"checkmark", "object-select"},
    };
    // "record.circle", "record.circle.fill", "ellipsis.circle" and "macwindow"
    // have no freedesktop icon of the same meaning (media-record is one dot,
    // the same for outline and filled), so they always use our drawings.
    return names.value(symbol);
}

QIcon bundled(const QString& symbol)
{
    ensureResources();
    return QIcon(resourcePath(symbol));
}

QIcon icon(const QString& symbol)
{
    const QString name = themeName(symbol);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return bundled(symbol);
}

QPixmap pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio)
{
    // Views paint their symbols at every repaint (the elapsed time repaints
    // the big button each second); drawn once, a symbol comes from the cache.
    // A new QIcon each time would leave a new pixmap in Qt's cache at every
    // paint, pushing out the others and churning the heap for hours of a take.
    const QString key = QString("mervane.symbol/%1/%2/%3/%4/%5")
                            .arg(symbol, QIcon::themeName())
                            .arg(size)
                            .arg(tint.rgba(), 8, 16, QChar('0'))
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QSize pixels = QSize(size, size) * devicePixelRatio;
    QPixmap drawn = icon(symbol).pixmap(pixels);
    if (drawn.isNull())
        return drawn;
    // Keep the shape (alpha), paint it in one colour.
    QPixmap tinted(drawn.size());
    tinted.fill(Qt::transparent);
    QPainter p(&tinted);
    p.drawPixmap(0, 0, drawn);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), tint);
    p.end();
    tinted.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, tinted);
    return tinted;
}

QIcon appIcon()
{
    ensureResources();
    return QIcon(":/mervane/icons/mervane.svg");
}

} // namespace Symbols
