#include "app/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

namespace glintwave {

namespace {

// The compiled translation of the program's own texts for a language code.
QString ownTranslationFile(const QString& language) {
  return QStringLiteral(":/i18n/glintwave_%1.qm").arg(language);
}

}  // namespace

QString Translations::languageFor(const QStringList& preferred) {
  for (const QString& name : preferred) {
    const QLocale::Language language = QLocale(name).language();
    // English is the language the texts are written in: nothing is translated.
    if (language == QLocale::English || language == QLocale::C)
      return {};
    const QString code = QLocale::languageToCode(language);
    if (QFile::exists(ownTranslationFile(code)))
      return code;
  }
  return {};
}

Translations::Translations(const QLocale& locale) {
  // Like gettext, a C or POSIX locale means the texts as written, whatever LANGUAGE says.
  if (locale.language() == QLocale::C)
    return;
  language_ = languageFor(locale.uiLanguages());
  if (language_.isEmpty())
    return;
  own_ = std::make_unique<QTranslator>();
  if (own_->load(ownTranslationFile(language_)))
    QCoreApplication::installTranslator(own_.get());
  // The toolkit's own translations come with Qt; without them its buttons stay English.
  toolkit_ = std::make_unique<QTranslator>();
  if (toolkit_->load(QStringLiteral("qtbase_") + language_,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(toolkit_.get());
}

}  // namespace glintwave
