#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace glintwave {

// The translations of one language: the program's own fixed texts, compiled into the program,
// and the toolkit's (its standard buttons, such as Cancel), from Qt's translations folder. It
// installs both on the running application for as long as it lives; it does not decide which
// texts are translated, and generated texts never pass through it.
class Translations {
 public:
  // Installs the translations for the user's languages in `locale`. With an English or C
  // locale, or when no language the program speaks comes before English, it installs nothing
  // and loads nothing, so every text stays as written.
  explicit Translations(const QLocale& locale);
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // The first language in `preferred` (most wanted first, as QLocale::uiLanguages gives them)
  // that the program speaks, as a code such as "de"; empty when English or C comes first or no
  // language of the list is shipped.
  static QString languageFor(const QStringList& preferred);

  // The language installed, empty when the texts are English.
  const QString& language() const { return language_; }

 private:
  QString language_;
  std::unique_ptr<QTranslator> own_;
  std::unique_ptr<QTranslator> toolkit_;
};

}  // namespace glintwave
