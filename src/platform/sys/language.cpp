// @file The program's language.
#include "platform/sys/language.h"

#include "platform/sys/files.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <memory>

namespace {

TLanguage CurrentLanguage = TLanguage::Russian;

// Qt's translations of its own dialogs for the language; English needs none.
void InstallQtTranslations(TLanguage language) {
  // Qt does not take ownership of an installed translator, so it must stay alive here until it is
  // removed.
  static std::unique_ptr<QTranslator> translator;
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application object nothing is installed, so the language has to be set again, or
  // first set, once that object exists.
  if (!application) return;
  if (translator) {
    // Taken out of the application before it is destroyed, so Qt never holds a dead pointer.
    QCoreApplication::removeTranslator(translator.get());
    translator.reset();
  }
  if (language == TLanguage::English) return;
  auto loaded = std::make_unique<QTranslator>();
  if (loaded->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(loaded.get()))
    translator = std::move(loaded);
}

} // namespace

TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // The first variable that is set and not empty decides alone: with LC_ALL empty, LC_MESSAGES
    // "en_US.UTF-8" and LANG "ru_RU.UTF-8", the answer is English.
    if (value && *value) return std::string_view(value).starts_with("ru") ? TLanguage::Russian : TLanguage::English;
  }
  return TLanguage::English;
}

TLanguage LanguageOfEnvironment() {
  return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<TLanguage> LanguageByCode(std::string_view code) {
  if (code == "ru") return TLanguage::Russian;
  if (code == "en") return TLanguage::English;
  return std::nullopt;
}

std::string_view LanguageCode(TLanguage language) { return language == TLanguage::Russian ? "ru" : "en"; }

TLanguage ProgramLanguage() { return CurrentLanguage; }

void SetProgramLanguage(TLanguage language, const std::string& dataDirectory) {
  CurrentLanguage = language;
  // The data's own files serve Russian, so it gets no folder; English looks in "en" first.
  SetDataLanguageFolder(dataDirectory, language == TLanguage::Russian ? "" : std::string(LanguageCode(language)));
  InstallQtTranslations(language);
}
