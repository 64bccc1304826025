#include "ui/LiteralText.h"

#include <QTextDocument>

namespace LiteralText {

QString forMnemonics(const QString& text)
{
    QString doubled = text;
    return doubled.replace('&', "&&");
}

QString forToolTip(const QString& text)
{
    // The tooltip makes the same guess, so only text it would read as markup changes.
    if (!Qt::mightBeRichText(text))
        return text;
    return "<p style=\"white-space:pre-wrap\">" + text.toHtmlEscaped() + "</p>";
}

} // namespace LiteralText
