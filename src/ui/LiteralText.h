#pragma once

#include <QString>

// Texts that come from data (application names, window titles, device names,
// messages) reach widgets that would otherwise read them as markup or as
// access-key marks. These make such widgets show the text exactly as it is.
namespace LiteralText {

// For menu entries and button texts: every "&" doubled, so it is shown and
// makes no access key ("Q&A — Notes" stays "Q&A — Notes").
QString forMnemonics(const QString& text);

// For tooltips: text that Qt would take for rich text ("<b>x</b>") is escaped
// inside a paragraph that keeps its spaces and line breaks; other text is
// returned as it is (a plain tooltip already keeps both).
QString forToolTip(const QString& text);

} // namespace LiteralText
