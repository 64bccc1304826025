#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

// What a user reads from a text handed to a Qt widget, worked out the way Qt
// reads it, so tests compare what is seen with the data behind it.
namespace shown {

// A menu entry's or button's text: "&&" shows as "&", a lone "&" marks the next
// character as the access key and is not shown.
inline QString mnemonicText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Text that the widget would take for rich text, as the rich text shows it.
inline QString guessedText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

inline QString toolTip(const QString& tip)
{
    return guessedText(tip);
}

inline QString label(const QLabel& l)
{
    return guessedText(l.text(), l.textFormat());
}

} // namespace shown
