/*
 * Checks which language the program picks from the user's preferences, and that its window, alert
 * and badges then show their fixed texts in it. A plain table drives the choice. The parameterized
 * tests take one WindowTexts at a time, which holds both the locale to install and the strings
 * expected under it. A Translations object puts its language in force while it lives, so where it
 * stands relative to the widgets decides what a test proves. WindowFixture supplies the sandboxed
 * model and the view, and settle() has to run between a change and the reading of the widgets,
 * because they render from the event loop.
 */
#include "app/translations.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <set>

#include "app/app_delegate.h"
#include "ui/confirmation_alert.h"
#include "ui/elided_label.h"
#include "ui/status_badge.h"
#include "window_fixture.h"

namespace glintwave {
namespace {

using testing::item;
using testing::kAllComponents;
using testing::perComponent;
using testing::settle;

// The list is read in the user's order and the first usable entry wins. With it-IT, it, fr-FR, fr,
// Italian is passed over and French is chosen. With en-GB, de-DE, de, English comes first, so
// German is not chosen although the program ships it.
TEST(TranslationsTest, SpeaksTheFirstPreferredLanguageItShipsUnlessEnglishComesFirst) {
  struct Case {
    QStringList preferred;
    QString language;
  };
  const Case cases[] = {
      {{"de-DE", "de"}, "de"},
      {{"de-AT", "de"}, "de"},
      {{"fr-CA", "fr"}, "fr"},
      {{"es-MX", "es"}, "es"},
      {{"ja-JP", "ja"}, "ja"},
      {{"en-US", "en"}, ""},
      {{"en-GB", "de-DE", "de"}, ""},
      {{"C"}, ""},
      {{"it-IT", "it"}, ""},
      {{"it-IT", "it", "fr-FR", "fr"}, "fr"},
      {{"pt-BR", "pt", "en-US", "de"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // The joined list tells the rows of the table apart when one fails, for example "de-AT:de".
    EXPECT_EQ(Translations::languageFor(c.preferred), c.language)
        << c.preferred.join(':').toStdString();
  }
}

// The window's fixed texts in one language, and the toolkit's Cancel.
struct WindowTexts {
  const char* locale;
  // The initializers below fill these by position, so a field added or moved here must be added or
  // moved in each of them. failedAloud is the prefix spoken before a failure's reason and carries
  // its own separator. programName is no text of its own but the word that must occur inside both
  // selfRemovalNote and selfRemovalFailed.
  std::string role, selectAll, deselectAll, quit, uninstall, alertTitle, alertHeading,
      alertUninstall, cancel, notInstalled, removed, skipped, failed, failedAloud, close,
      selfRemovalNote, notFound, selfRemovalFailed, programName;
};

// Besides being the expected texts for locales that stay in English, this is the yardstick of the
// tests below: a case whose role equals the role here is taken to be an English one.
const WindowTexts kEnglish = {"",
                              "Uninstaller",
                              "Select All",
                              "Deselect All",
                              "Quit",
                              "Uninstall",
                              "Uninstall Glintwave?",
                              "The following will be removed:",
                              "Uninstall",
                              "Cancel",
                              "Not installed",
                              "Removed",
                              "Skipped",
                              "Failed",
                              "Failed: ",
                              "Close",
                              "This uninstaller will move itself to the Trash.",
                              "Glintwave was not found on this system.",
                              "This uninstaller could not move itself to the Trash.",
                              "uninstaller"};

// Names the case by its locale in the test's name and in messages.
void PrintTo(const WindowTexts& texts, std::ostream* out) {
  *out << texts.locale;
}

// Changes nothing but the locale, so a case keeps a name of its own while each text it expects is
// the English one.
WindowTexts englishFor(const char* locale) {
  WindowTexts texts = kEnglish;
  texts.locale = locale;
  return texts;
}

// Everything the window, the alert and the badges show, in each language the program ships, and
// the English texts where it does not speak the user's language. The generated texts (titles,
// details, the alert's message, the failure's reason) stay as they are in every language.
class TranslatedWindowTest : public testing::WindowFixture,
                             public ::testing::WithParamInterface<WindowTexts> {};

// One session is followed from the ready window to the finished run. With the user presets absent
// and the settings' removal failing, that single run produces all three badge outcomes: removed,
// skipped and failed.
TEST_P(TranslatedWindowTest, ShowsTheWindowTheAlertAndTheBadgesInTheUsersLanguage) {
  const WindowTexts& expected = GetParam();
  const QLocale locale(expected.locale);
  // Built before the delegate and the view, so that both create their texts in this language. As a
  // local it ends with the test's body, before TearDown drops the view.
  Translations translations(locale);
  // QWidget has no text() of its own, so the widget is tried as a button first and otherwise taken
  // to be a label. The second cast is not checked: pass only buttons and labels.
  const auto text = [](const QWidget& widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
      return button->text().toStdString();
    return qobject_cast<const QLabel*>(&widget)->text().toStdString();
  };

  // The user presets are absent.
  auto& model = modelWith(testing::componentsBut({"user-presets"}), Settings::failing);
  Machine machine;
  // The delegate has a window of its own, apart from the view_ that showView() creates later. Only
  // its title is read here.
  AppDelegate delegate(machine);
  delegate.applicationDidFinishLaunching();
  EXPECT_EQ(delegate.window()->windowTitle().toStdString(), "Glintwave Uninstaller")
      << "the window's title is the program's name in every language";
  showView();
  EXPECT_EQ(text(child<QLabel>("name")), "Glintwave");
  EXPECT_EQ(text(child<QLabel>("role")), expected.role);
  EXPECT_EQ(text(child<QPushButton>("selectAll")), expected.selectAll);
  EXPECT_EQ(text(child<QPushButton>("quit")), expected.quit);
  EXPECT_EQ(text(child<QPushButton>("uninstall")), expected.uninstall);
  EXPECT_EQ(text(*rowOf("user-presets").findChild<QLabel*>("notInstalled")), expected.notInstalled);
  EXPECT_EQ(text(*rowOf("vst3").findChild<QLabel*>("title")), "VST3 plug-in");
  // This tick turns the button's offer from Select All to Deselect All, so both of its texts are
  // seen in one session.
  item(model, "au-presets").setSelected(true);
  settle();
  EXPECT_EQ(text(child<QPushButton>("selectAll")), expected.deselectAll);

  child<QPushButton>("uninstall").click();
  settle();
  // Taken only after the click has been settled, when the alert is open.
  ConfirmationAlert& alert = *view_->confirmationAlert();
  EXPECT_EQ(alert.windowTitle().toStdString(), expected.alertTitle);
  EXPECT_EQ(text(*alert.findChild<QLabel*>("title")), expected.alertTitle);
  EXPECT_EQ(text(*alert.uninstallButton()), expected.alertUninstall);
  EXPECT_EQ(text(*alert.cancelButton()), expected.cancel);
  // Only the heading is translated; the bulleted titles are the same in each case. The user
  // presets are not installed and so are missing from the list, which leaves six bullets.
  EXPECT_EQ(alert.message().toStdString(),
            expected.alertHeading +
                "\n\n\u2022 VST3 plug-in\n\u2022 Audio Unit (AU)\n"
                "\u2022 AAX plug-in\n\u2022 Factory presets\n\u2022 Settings & license\n"
                "\u2022 Audio Unit presets");

  alert.uninstallButton()->click();
  settle();
  // The badges below describe the outcome of a run, so there is no point in going on without one.
  ASSERT_TRUE(model.didRun());
  std::vector<std::string> badges;
  for (RowView* row : rows())
    badges.push_back(row->findChild<StatusBadge*>("badge")->text().toStdString());
  // The two components named here are the exceptions: modelWith() made the settings fail, and the
  // user presets were not there to remove. The remaining rows must all read as removed.
  EXPECT_EQ(badges,
            perComponent(std::map<std::string, std::string>{{"settings", expected.failed},
                                                            {"user-presets", expected.skipped}},
                         expected.removed));
  const QWidget& failedBadge = *rowOf("settings").findChild<QWidget*>("badge");
  // Read from the model instead of being written out, as the reason is not translated. The tooltip
  // is the bare reason, while the accessible name puts the translated prefix before it, so that a
  // screen reader also says that the removal failed.
  const std::string& reason = item(model, "settings").status().message();
  EXPECT_EQ(failedBadge.toolTip().toStdString(), reason);
  EXPECT_EQ(failedBadge.accessibleName().toStdString(), expected.failedAloud + reason);
  EXPECT_EQ(text(child<QPushButton>("close")), expected.close);
}

// Every line a window shows, or gives a screen reader, in every widget shown in it.
std::set<std::string> linesShownBy(const QWidget& window) {
  std::set<std::string> lines;
  const auto add = [&lines](const QString& text) {
    // Splitting lets each line be judged by itself. In the alert's message the heading must be
    // translated while the bullets under it may stay. Blank lines and empty tooltips add nothing.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
      lines.insert(line.toStdString());
  };
  add(window.windowTitle());
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (const QWidget* widget : widgets) {
    // Asks whether the widget would be visible if the window were, so a label hidden in the
    // current state is left out.
    if (!widget->isVisibleTo(&window))
      continue;
    if (auto* label = qobject_cast<const QLabel*>(widget))
      add(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
      add(button->text());
    if (auto* badge = dynamic_cast<const StatusBadge*>(widget))
      add(badge->text());
    if (auto* elided = dynamic_cast<const ElidedLabel*>(widget))
      add(elided->text());
    // Asked of every visible widget, whatever its type. A text found in several ways is kept once,
    // as the lines form a set.
    add(widget->toolTip());
    add(widget->accessibleName());
    add(widget->accessibleDescription());
  }
  return lines;
}

// Every state of the window and the alert: whatever the program shows in English is shown in the
// user's language instead, except what stays as it is in every language: the product's name, the
// window's title, the components' titles and folders, and the reasons for failures.
TEST_P(TranslatedWindowTest, LeavesNoTextInEnglishInAnyState) {
  const WindowTexts& expected = GetParam();
  std::set<std::string> english;
  std::set<std::string> unchanged = {"Glintwave", "Glintwave Uninstaller"};
  // Makes a visitor for visitEveryState() that gathers lines into the given set. Both passes add
  // to the same `unchanged` set, read from the model state by state, because a failure's reason
  // exists only once the run has failed.
  const auto collect = [&](std::set<std::string>& into) {
    return [&](const char*, const QWidget& window) {
      into.merge(linesShownBy(window));
      for (const auto& item : model_->items()) {
        // The title is entered twice: bare, as its row shows it, and with the bullet that the
        // alert puts before it.
        unchanged.insert({item->title(), "\u2022 " + item->title(), item->detail()});
        if (item->status().isError())
          unchanged.insert(item->status().message());
      }
    };
  };
  // Has to come before Translations is built, since this pass records what the program shows in
  // English.
  visitEveryState(collect(english));
  ASSERT_TRUE(english.contains(kEnglish.alertHeading)) << "the states seen include the alert";

  Translations translations((QLocale(expected.locale)));
  std::set<std::string> shown;
  visitEveryState(collect(shown));
  // These two texts belong to the last states visited, the clean run and the window with nothing
  // found. They are checked before the early return, so the English cases cover them too.
  EXPECT_TRUE(shown.contains(expected.selfRemovalNote));
  EXPECT_TRUE(shown.contains(expected.notFound));
  // A locale the program does not speak shows the same lines in both passes, and the comparison
  // below would reject them.
  if (expected.role == kEnglish.role)
    return;
  // A line fails if the English pass showed it too and it is not excused: "Quit" would fail in
  // German, "VST3 plug-in" passes. A translation spelled exactly like its English text would fail
  // as well and would have to be added to `unchanged`.
  for (const std::string& line : shown) {
    EXPECT_TRUE(!english.contains(line) || unchanged.contains(line))
        << "\"" << line << "\" is shown in English";
  }
}

// Each language calls the program one thing: the footer's note that it will move itself to the
// Trash and the note that it could not both name it by the same word.
TEST_P(TranslatedWindowTest, NamesTheProgramAlikeInBothNotesOnItsMoveToTheTrash) {
  const WindowTexts& expected = GetParam();
  Translations translations((QLocale(expected.locale)));
  // One installed component and no failing removal make a clean run, the state in which the footer
  // shows its note.
  modelWith({"vst3"});
  showView();
  child<QPushButton>("uninstall").click();
  settle();
  view_->confirmationAlert()->uninstallButton()->click();
  settle();
  const std::string footer = child<QLabel>("selfRemovalNote").text().toStdString();
  EXPECT_EQ(footer, expected.selfRemovalNote);

  child<QPushButton>("close").click();
  // Closing after the clean run requests the move to the Trash. The fixture only stores the
  // request, and the assertion guards the front() that follows.
  ASSERT_EQ(recycleRequests.size(), 1u);
  // The test answers in place of the system: calling the stored completion with a failure is what
  // brings up the second note.
  recycleRequests.front()(SelfRemovalFailure{"/Downloads/glintwave-uninstaller", "No Trash here"});
  settle();
  ASSERT_NE(view_->selfRemovalFailureNote(), nullptr);
  const std::string note = view_->selfRemovalFailureNote()->text().toStdString();
  // Only the note's first line is compared. Without a line break, find() returns npos and substr()
  // takes the whole text.
  EXPECT_EQ(note.substr(0, note.find('\n')), expected.selfRemovalFailed);
  // The search is case-sensitive, so programName must be written as it stands within the
  // sentences, such as "Programm" in "Dieses Programm wird".
  EXPECT_NE(footer.find(expected.programName), std::string::npos) << footer;
  EXPECT_NE(note.find(expected.programName), std::string::npos) << note;
}

// Eight cases, each run through the three tests above. The regions of fr_CA and es_MX show that a
// regional locale gets its language's texts. The French strings have a no-break space before the
// question mark and the colon, which must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedWindowTest,
    ::testing::Values(
        WindowTexts{"de_DE",
                    "Deinstallationsprogramm",
                    "Alle auswählen",
                    "Alle abwählen",
                    "Beenden",
                    "Deinstallieren",
                    "Glintwave deinstallieren?",
                    "Folgendes wird entfernt:",
                    "Deinstallieren",
                    "Abbrechen",
                    "Nicht installiert",
                    "Entfernt",
                    "Übersprungen",
                    "Fehlgeschlagen",
                    "Fehlgeschlagen: ",
                    "Schließen",
                    "Dieses Programm wird in den Papierkorb verschoben.",
                    "Glintwave wurde nicht gefunden.",
                    "Dieses Programm konnte nicht in den Papierkorb verschoben werden.",
                    "Programm"},
        WindowTexts{"fr_CA",
                    "Désinstallateur",
                    "Tout sélectionner",
                    "Tout désélectionner",
                    "Quitter",
                    "Désinstaller",
                    "Désinstaller Glintwave\u00a0?",
                    "Les éléments suivants seront supprimés\u00a0:",
                    "Désinstaller",
                    "Annuler",
                    "Non installé",
                    "Supprimé",
                    "Ignoré",
                    "Échec",
                    "Échec\u00a0: ",
                    "Fermer",
                    "Ce programme sera mis à la corbeille.",
                    "Glintwave est introuvable sur ce système.",
                    "Ce programme n’a pas pu être mis à la corbeille.",
                    "programme"},
        WindowTexts{"es_MX",
                    "Desinstalador",
                    "Seleccionar todo",
                    "Deseleccionar todo",
                    "Salir",
                    "Desinstalar",
                    "¿Desinstalar Glintwave?",
                    "Se eliminará lo siguiente:",
                    "Desinstalar",
                    "Cancelar",
                    "No instalado",
                    "Eliminado",
                    "Omitido",
                    "Fallido",
                    "Fallido: ",
                    "Cerrar",
                    "Este desinstalador se moverá a la papelera.",
                    "No se ha encontrado Glintwave.",
                    "Este desinstalador no se ha podido mover a la papelera.",
                    "desinstalador"},
        WindowTexts{"ja_JP",
                    "アンインストーラー",
                    "すべて選択",
                    "すべての選択を解除",
                    "終了",
                    "アンインストール",
                    "Glintwave をアンインストールしますか？",
                    "以下の項目を削除します：",
                    "アンインストール",
                    "キャンセル",
                    "未インストール",
                    "削除済み",
                    "スキップ",
                    "失敗",
                    "失敗：",
                    "閉じる",
                    "このアンインストーラーはゴミ箱に移動されます。",
                    "Glintwave は見つかりませんでした。",
                    "このアンインストーラーをゴミ箱に移動できませんでした。",
                    "アンインストーラー"},
        // Languages the program does not speak, and the C locale: English throughout, the
        // toolkit's Cancel included, although Qt itself speaks Italian.
        englishFor("it_IT"), englishFor("pt_BR"), englishFor("C"), englishFor("en_GB")),
    [](const ::testing::TestParamInfo<WindowTexts>& info) {
      // GoogleTest allows only letters, digits and underscores in a case's name and wants each
      // name once, which locales written like de_DE satisfy.
      return std::string(info.param.locale);
    });

class LanguageChangeTest : public testing::WindowFixture {};

// Here the view is built first and the language changes under it, the reverse of the tests above.
// The button must go from "Quit" to "Beenden" and back without the window being made anew.
TEST_F(LanguageChangeTest, AWindowAlreadyShownFollowsALanguageChange) {
  modelWith(kAllComponents);
  showView();
  ASSERT_EQ(child<QPushButton>("quit").text(), "Quit");
  {
    // The closing brace destroys this object, and that alone must bring the English texts back.
    Translations german(QLocale("de_DE"));
    settle();
    EXPECT_EQ(child<QPushButton>("quit").text(), "Beenden");
    EXPECT_EQ(rowOf("vst3").findChild<QLabel*>("title")->text(), "VST3 plug-in");
  }
  settle();
  EXPECT_EQ(child<QPushButton>("quit").text(), "Quit");
}

}  // namespace
}  // namespace glintwave
