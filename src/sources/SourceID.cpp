/*
 * Builds source ids by joining text and reads them back by prefix or separator. Nothing is
 * escaped, so a name is stored exactly as given.
 */
#include "sources/SourceID.h"

#include <QStringList>

namespace SourceID {

namespace {
constexpr uint64_t kMaxWindowNumber = 4294967295u;

std::optional<uint32_t> parseNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Refuses empty text and a lone sign, which would otherwise pass as 0.
    if (i == text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch - u'0');
        // Checked after each digit, so the next multiplication by ten cannot overflow 64 bits,
        // however long the text is.
        if (value > kMaxWindowNumber)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return uint32_t(value);
}
} // namespace

QString monitor(const QString& name)
{
    return screen + monitorSep + name;
}

std::optional<QString> monitorName(const QString& id)
{
    const QString prefix = screen + monitorSep;
    if (!id.startsWith(prefix) || id.size() == prefix.size())
        return std::nullopt;
    return id.mid(prefix.size());
}

bool isScreenPart(const QString& id)
{
    return id == screen || id == area || monitorName(id).has_value();
}

QString make(const QString& app, uint32_t window)
{
    return app + sep + QString::number(window);
}

QString app(const QString& id)
{
    // A split yields at least one piece, so first() is valid even for an empty id.
    return id.split(sep).first();
}

std::optional<uint32_t> window(const QString& id)
{
    const QStringList pieces = id.split(sep);
    // Exactly one separator is required: "a#win:1#win:2" splits into three pieces and has no
    // window number, though app still gives "a".
    if (pieces.size() != 2)
        return std::nullopt;
    return parseNumber(pieces[1]);
}

} // namespace SourceID
