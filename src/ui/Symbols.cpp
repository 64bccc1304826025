#include "ui/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>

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
    return tinted;
}

QIcon appIcon()
{
    ensureResources();
    return QIcon(":/mervane/icons/mervane.svg");
}

} // namespace Symbols
