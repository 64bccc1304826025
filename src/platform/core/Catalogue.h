#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

// The program's translations: one "mervane_<language>.qm" per language,
// made from the .ts files by lrelease at build time. Any thread.
namespace platform::Catalogue {

// Where the program's translations are: beside the program's own folder,
// as installed ("<prefix>/bin/../share/mervane/translations") and in the
// build tree, which lays them out alike.
QString folder();

// The translation for the first language the user reads, from `locale`'s
// list: none for a C or POSIX locale, or when English comes before any
// language the folder has a translation for (the program's own words are
// English).
std::unique_ptr<QTranslator> load(const QLocale& locale, const QString& folder = Catalogue::folder());

} // namespace platform::Catalogue
