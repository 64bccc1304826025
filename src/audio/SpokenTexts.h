#pragma once

#include "platform/core/Phrase.h"

#include <QString>
#include <QTranslator>

#include <memory>

// The words the program speaks, in one language: English, the program's own,
// or a catalogue's. Numbers are spelled out by ICU in that language, each
// unit counted with the rule set its catalogue names for it (a language's
// grammatical gender: German's "eine Minute", French's "une heure"). What a
// catalogue lacks is said in English. Any thread once made.
class SpokenTexts {
public:
    // English.
    SpokenTexts() = default;
    // In the catalogue's language ("de", "pt_BR"); English when it is null.
    explicit SpokenTexts(std::shared_ptr<const QTranslator> catalogue);

    // "en", or the catalogue's language as lrelease wrote it ("de", "pt_BR").
    QString language() const;

    // The sentence in this language.
    QString phrase(const platform::Phrase& phrase) const;

    // Words for a whole number of seconds, halves away from zero, with only
    // the parts that are not zero: "one minute, five seconds"; "zero
    // seconds" when all are.
    QString duration(double seconds) const;

    // What is said when a take is saved: "Saved. one minute, five seconds."
    QString saved(double seconds) const;

    // A catalogue entry told apart from another of the same words by its comment.
    struct Entry {
        const char* source;
        const char* comment;
    };

private:
    QString translated(const char* source, const char* comment = nullptr, int n = -1) const;
    // `count` of a unit, e.g. "%n minute(s)", in words, spelled with the
    // rule set `ruleSet` names.
    QString part(int64_t count, const char* unit, const Entry& ruleSet) const;

    std::shared_ptr<const QTranslator> catalogue_;
};
