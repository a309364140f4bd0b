// @file The language the program speaks: Russian or English, chosen from the locale unless the command line
// or the configuration names one. It picks the string table, the language folder of the data (where the
// kit keeps the texts and pictures of a language other than its own, Russian) and Qt's own texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TLanguage { Russian, English };

// The language of a locale as the C library takes it: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty; Russian for a locale starting with "ru", English for any other or none.
TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
TLanguage LanguageOfEnvironment();

// "ru" or "en"; none for anything else.
std::optional<TLanguage> LanguageByCode(std::string_view code);
std::string_view LanguageCode(TLanguage language);

// Russian until start-up sets it.
TLanguage ProgramLanguage();
// Makes `language` the program's language: paths of the data directory (ending in '/') look in its
// language folder there first (none for Russian, "en" for English) and, when a Qt application runs, Qt's
// dialogs speak it.
void SetProgramLanguage(TLanguage language, const std::string& dataDirectory);
