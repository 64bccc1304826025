#include "platform/core/Catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace platform::Catalogue {

namespace {
const char* const kFilePrefix = "mervane_";
const QString kEnglish = "en";
} // namespace

QString folder()
{
    // /proc/self/exe names the program before any QCoreApplication exists,
    // which --help needs.
    const QString program = QFileInfo("/proc/self/exe").canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() + "/" + MERVANE_TRANSLATIONS_FROM_PROGRAM);
}

std::unique_ptr<QTranslator> load(const QLocale& locale, const QString& folder)
{
    // As gettext: a C locale (LANG=C, LC_ALL=C) means the program's own
    // words, whatever LANGUAGE lists.
    if (locale.language() == QLocale::C)
        return nullptr;
    for (const QString& tag : locale.uiLanguages()) {
        if (tag.section('-', 0, 0) == kEnglish)
            return nullptr;
        // "pt-BR" is in "mervane_pt_BR.qm"; "de-DE" falls back to "mervane_de.qm".
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(kFilePrefix + QString(tag).replace('-', '_'), folder))
            return translator;
    }
    return nullptr;
}

} // namespace platform::Catalogue
