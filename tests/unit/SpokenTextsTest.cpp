#include "audio/SpokenTexts.h"
#include "audio/VoiceChoice.h"
#include "platform/core/Catalogue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using platform::SpeechVoice;

namespace {

// The words of a language as the program builds them from its translations
// in the build tree; English when there is none for `locale`.
SpokenTexts textsFor(const char* locale)
{
    return SpokenTexts(platform::Catalogue::load(QLocale(QString::fromLatin1(locale)), MERVANE_TRANSLATIONS_DIR));
}

struct LanguageCase {
    const char* locale;
    const char* language;
    // The closing words after 0 s, 1 s, 5 s, 1 min 5 s, 1 h 1 min 1 s,
    // 1 h 21 min 21 s and 2 h 2 min 2 s: a unit's number, its gender and the
    // plural's.
    std::vector<QString> saved;
    QString opening;
    QString screen;
};

// What the program has always said, for the C locale and English ones alike.
const std::vector<QString> kEnglishSaved = {"Saved. zero seconds.",
                                            "Saved. one second.",
                                            "Saved. five seconds.",
                                            "Saved. one minute, five seconds.",
                                            "Saved. one hour, one minute, one second.",
                                            "Saved. one hour, twenty-one minutes, twenty-one seconds.",
                                            "Saved. two hours, two minutes, two seconds."};

class SpokenTextsInEachLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(SpokenTextsInEachLanguage, SpellTheNumbersInTheLanguagesOwnGrammar)
{
    const LanguageCase& c = GetParam();
    const SpokenTexts texts = textsFor(c.locale);
    EXPECT_EQ(texts.language(), c.language);
    const std::vector<double> seconds = {0, 1, 5, 65, 3661, 4881, 7322};
    ASSERT_EQ(seconds.size(), c.saved.size());
    for (size_t i = 0; i < seconds.size(); ++i)
        EXPECT_EQ(texts.saved(seconds[i]), c.saved[i]) << c.locale << " " << seconds[i] << " s";
    EXPECT_EQ(texts.phrase({QT_TRANSLATE_NOOP("Spoken", "Recording %1."), "ChatGPT"}), c.opening) << c.locale;
    EXPECT_EQ(texts.phrase({QT_TRANSLATE_NOOP("Spoken", "Recording the entire screen.")}), c.screen) << c.locale;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpokenTextsInEachLanguage,
    testing::Values(
        // The C locale and English speak the program's own words, as they always have.
        LanguageCase{"C", "en", kEnglishSaved, "Recording ChatGPT.", "Recording the entire screen."},
        LanguageCase{"en_GB", "en", kEnglishSaved, "Recording ChatGPT.", "Recording the entire screen."},
        // Stunde, Minute and Sekunde are feminine: "eine"; ICU's soft hyphens
        // inside "einundzwanzig" are gone.
        LanguageCase{"de_DE",
                     "de",
                     {"Gespeichert. null Sekunden.", "Gespeichert. eine Sekunde.", "Gespeichert. fünf Sekunden.",
                      "Gespeichert. eine Minute, fünf Sekunden.",
                      "Gespeichert. eine Stunde, eine Minute, eine Sekunde.",
                      "Gespeichert. eine Stunde, einundzwanzig Minuten, einundzwanzig Sekunden.",
                      "Gespeichert. zwei Stunden, zwei Minuten, zwei Sekunden."},
                     "Aufnahme von ChatGPT.",
                     "Aufnahme des ganzen Bildschirms."},
        // Heure, minute and seconde are feminine; nothing is singular in French.
        LanguageCase{"fr_FR",
                     "fr",
                     {"Enregistré. zéro seconde.", "Enregistré. une seconde.", "Enregistré. cinq secondes.",
                      "Enregistré. une minute, cinq secondes.", "Enregistré. une heure, une minute, une seconde.",
                      "Enregistré. une heure, vingt-et-une minutes, vingt-et-une secondes.",
                      "Enregistré. deux heures, deux minutes, deux secondes."},
                     "Enregistrement de ChatGPT.",
                     "Enregistrement de tout l'écran."},
        // Hora is feminine, minuto and segundo masculine, shortened before
        // their noun: "un minuto", "veintiún minutos".
        LanguageCase{"es_ES",
                     "es",
                     {"Guardado. cero segundos.", "Guardado. un segundo.", "Guardado. cinco segundos.",
                      "Guardado. un minuto, cinco segundos.", "Guardado. una hora, un minuto, un segundo.",
                      "Guardado. una hora, veintiún minutos, veintiún segundos.",
                      "Guardado. dos horas, dos minutos, dos segundos."},
                     "Grabando ChatGPT.",
                     "Grabando toda la pantalla."},
        // Hora is feminine: "uma hora", "duas horas"; minuto and segundo masculine.
        LanguageCase{"pt_BR",
                     "pt_BR",
                     {"Salvo. zero segundos.", "Salvo. um segundo.", "Salvo. cinco segundos.",
                      "Salvo. um minuto, cinco segundos.", "Salvo. uma hora, um minuto, um segundo.",
                      "Salvo. uma hora, vinte e um minutos, vinte e um segundos.",
                      "Salvo. duas horas, dois minutos, dois segundos."},
                     "Gravando ChatGPT.",
                     "Gravando a tela inteira."},
        // One hour is "un'ora", elided, written whole in the catalogue.
        LanguageCase{"it_IT",
                     "it",
                     {"Salvato. zero secondi.", "Salvato. un secondo.", "Salvato. cinque secondi.",
                      "Salvato. un minuto, cinque secondi.", "Salvato. un'ora, un minuto, un secondo.",
                      "Salvato. un'ora, ventun minuti, ventun secondi.", "Salvato. due ore, due minuti, due secondi."},
                     "Registrazione di ChatGPT.",
                     "Registrazione dell'intero schermo."}));

TEST(Catalogue, TheFirstLanguageTheUserReadsWithATranslationUnlessEnglishComesFirst)
{
    struct Case {
        const char* what;
        QLocale locale;
        const char* loaded; // the translation's language; empty for none
    };
    const std::vector<Case> cases = {
        {"C locale", QLocale::c(), ""},
        {"English", QLocale("en_US"), ""},
        {"a German region falls back to German", QLocale("de_AT"), "de"},
        {"Brazilian Portuguese", QLocale("pt_BR"), "pt_BR"},
        {"European Portuguese has no translation", QLocale("pt_PT"), ""},
        {"a language without a translation", QLocale("ja_JP"), ""},
        {"Italian", QLocale("it_CH"), "it"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QTranslator> catalogue = platform::Catalogue::load(c.locale, MERVANE_TRANSLATIONS_DIR);
        EXPECT_EQ(catalogue ? catalogue->language() : QString(), c.loaded) << c.what;
    }
    // A missing folder loads nothing.
    EXPECT_EQ(platform::Catalogue::load(QLocale("de_DE"), "/nonexistent"), nullptr);
}

TEST(Catalogue, EveryTranslationHasEveryTextTheProgramSpeaksOrPrints)
{
    // Each shipped language's catalogue answers each of these in words of its own.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"Spoken", "Saved. %1."},
        {"Spoken", "Sorry, saving failed."},
        {"Spoken", "I can't find a %1 window."},
        {"CommandLine", "mervane: unknown option '%1'"},
        {"CommandAnswers", "not recording"},
        {"SaveNotifier", "Show in Folder"},
        {"Spoken", "No area of the screen is chosen."},
        {"Take", "Recording %1 · mic: %2"},
        {"Take", "Saved %1 (%2)"},
        {"Take", "Save failed: %1"},
        {"DiskSpaceWatch", "Recording stopped: the disk is almost full (%1 free in %2)."},
        {"MakeFilter", "No open %1 window on screen. Open it (not minimized) and try again."},
        {"SourceList", "Entire Screen"},
        {"MicOption", "No Microphone"},
    };
    for (const char* locale : {"de", "fr", "es", "pt_BR", "it"}) {
        const auto catalogue = platform::Catalogue::load(QLocale(locale), MERVANE_TRANSLATIONS_DIR);
        ASSERT_NE(catalogue, nullptr) << locale;
        for (const auto& [context, source] : texts) {
            const QString translated = catalogue->translate(context, source);
            EXPECT_FALSE(translated.isEmpty()) << locale << ": " << source;
            EXPECT_NE(translated, QString::fromUtf8(source)) << locale << ": " << source;
            // A lost place holder would drop a name or a number from the text.
            for (const char* mark : {"%1", "%2", "%3"})
                EXPECT_EQ(translated.contains(mark), QString::fromUtf8(source).contains(mark))
                    << locale << ": " << translated.toStdString();
        }
    }
}

TEST(VoiceChoice, TheTranslationsLanguageOnlyTheUsersRegionFirstThenItsOwnThenQuality)
{
    const SpeechVoice de{"gmw/de", "German", "de", 5};
    const SpeechVoice frFR{"roa/fr", "French (France)", "fr-FR", 1};
    const SpeechVoice frBE{"roa/fr-BE", "French (Belgium)", "fr-BE", 1};
    const SpeechVoice frCH{"roa/fr-CH", "French (Switzerland)", "fr-CH", 2};
    const SpeechVoice pt{"roa/pt", "Portuguese (Portugal)", "pt", 1};
    const SpeechVoice ptBR{"roa/pt-BR", "Portuguese (Brazil)", "pt-BR", 1};
    const SpeechVoice enUS{"gmw/en-US", "English (America)", "en-US", 3};
    struct Case {
        const char* name;
        std::vector<SpeechVoice> installed;
        QString language;
        QString uiTag;
        std::vector<SpeechVoice> expected;
    };
    const std::vector<Case> cases = {
        {"the user's region first", {frFR, frBE, frCH, enUS}, "fr", "fr-BE", {frBE, frFR, frCH}},
        {"else the language's home, before better quality", {frCH, frBE, frFR}, "fr", "fr-CA", {frFR, frCH, frBE}},
        {"a bare tag is the language's own", {enUS, de}, "de", "de-AT", {de}},
        {"Brazil before Portugal", {pt, ptBR}, "pt_BR", "pt-BR", {ptBR, pt}},
        {"another region of the language still speaks it", {pt}, "pt_BR", "pt-BR", {pt}},
        {"no voice of the language", {enUS, de}, "it", "it-IT", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceChoice::forLanguage(c.installed, c.language, c.uiTag), c.expected) << c.name;
}

} // namespace
