/*
 * Builds the texts the command line shows: the help, one sentence for each usage error, and the
 * notes around a removal. Each is looked up in Qt's “CommandLine” context when it is called, so it
 * follows the translators installed at that moment, and falls back to the English source text.
 * Placeholders are filled after the lookup and the result is returned as a UTF-8 string. Nothing
 * is written here; the caller picks the stream and adds the line break.
 */
#include "cli/command_line_messages.h"

#include <QCoreApplication>
#include <QString>

#include "engine/report_escaping.h"
#include "items/catalog.h"

namespace glintwave {

namespace {

// Every component's name, in catalog order, separated by ", ".
std::string nameList() {
  std::string list;
  // The separator goes before each name except the first, while the list is still empty: “a” and
  // “b” give “a, b”.
  for (const auto& name : componentNames())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Every text below is marked with QT_TRANSLATE_NOOP for lupdate and translated here at run time.
std::string translated(const char* text) {
  // The context has to equal the one in the QT_TRANSLATE_NOOP marks. With another one the lookup
  // finds no translation and the English text comes back.
  return QCoreApplication::translate("CommandLine", text).toStdString();
}

// The lookup uses the text with its %1 still in place, as the translators saw it. The size is
// passed along because a string_view need not end in a null character.
std::string translated(const char* text, std::string_view argument) {
  return QCoreApplication::translate("CommandLine", text)
      .arg(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())))
      .toStdString();
}

}  // namespace

// The component names come from the catalog through %1, so a new component appears without a
// change to the text. The default timeout is written out instead: CommandLine reports nothing when
// the option is absent, so the value is applied elsewhere and the two must be kept the same. The
// exit statuses listed must likewise agree with ExitStatus.
std::string CommandLineMessages::help() {
  //: Every line at most 80 columns wide once %1 is filled in (a wide character takes two), and the
  //: descriptions of the options, like those of the exit statuses, start in one column.
  return QCoreApplication::translate(
             "CommandLine",
             "Usage: glintwave-uninstaller [--list | --remove (--all | NAME...)] [OPTION...]\n"
             "Removes the Glintwave audio plug-in. Without options it opens its window.\n"
             "\n"
             "  --list            list the components, whether each is installed and whether\n"
             "                    it needs administrator rights\n"
             "  --remove NAME...  remove the named components that are installed\n"
             "  --remove --all    remove every component that is installed\n"
             "  --yes             remove without asking first\n"
             "  --dry-run         show what would be removed, and remove nothing\n"
             "  --json            write the report as one JSON object to standard output\n"
             "  --all-users       as root: also the home components of every account\n"
             "  --user ACCOUNT...\n"
             "                    as root: also the home components of the named accounts\n"
             "  --account-timeout SECONDS\n"
             "                    give up on an account's removal after SECONDS (default 300)\n"
             "  --help            show this help and end\n"
             "  --version         show the version and end\n"
             "\n"
             "Components: %1\n"
             "\n"
             "Exit status:\n"
             "  0  every selected component removed, or nothing to do\n"
             "  1  at least one component failed or could not be examined\n"
             "  2  wrong arguments, or the removal was not confirmed\n"
             "  3  the administrator's authorisation was cancelled or refused, or could not\n"
             "     be asked for, or the root side refused the batch: nothing system-wide was\n"
             "     touched\n"
             "  4  the report could not be written to standard output\n")
      .arg(QString::fromStdString(nameList()))
      .toStdString();
}

std::string CommandLineMessages::usageError(const UsageError& error) {
  // What was typed reaches the terminal escaped: an argument may come from a script's variables.
  const std::string argument = terminalText(error.argument);
  // There is no default label, so a compiler that warns about unhandled enumerators points out a
  // new kind that has no text yet.
  switch (error.kind) {
    case UsageError::Kind::unknownOption:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unknown option “%1”."), argument);
    case UsageError::Kind::unknownComponent:
      // Both values go into a single arg() call, which fills the placeholders in one pass. With
      // two chained calls, a typed “%2” would itself be replaced by the list of names. The text
      // stands directly in the translate() call, where lupdate finds it without a mark.
      return QCoreApplication::translate("CommandLine",
                                         "Unknown component “%1”. The components are: %2.")
          .arg(QString::fromStdString(argument), QString::fromStdString(nameList()))
          .toStdString();
    case UsageError::Kind::listAndRemove:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "--list and --remove cannot be used together."));
    case UsageError::Kind::noSelection:
      return translated(QT_TRANSLATE_NOOP(
          "CommandLine", "--remove needs --all or the names of the components to remove."));
    case UsageError::Kind::allAndNames:
      return translated(QT_TRANSLATE_NOOP(
          "CommandLine", "--remove takes either --all or names of components, not both."));
    case UsageError::Kind::needsRemove:
      // The argument here is the option at fault: with --yes the sentence starts “--yes can only
      // be used”.
      return translated(QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --remove."),
                        argument);
    case UsageError::Kind::needsListOrRemove:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --list or --remove."),
          argument);
    case UsageError::Kind::unexpectedArgument:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument “%1”."), argument);
    case UsageError::Kind::allUsersAndUser:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "--all-users and --user cannot be used together."));
    case UsageError::Kind::noAccountNames:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "--user needs the names of accounts."));
    case UsageError::Kind::needsAccounts:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --all-users or --user."),
          argument);
    case UsageError::Kind::badTimeout:
      // The limits are part of the text, so they have to change together with the check that
      // reports this kind.
      return translated(QT_TRANSLATE_NOOP("CommandLine",
                                          "--account-timeout needs a number of seconds from 1 to "
                                          "86400, not “%1”."),
                        argument);
    // Stands for no error and gives an empty string.
    case UsageError::Kind::none:
      break;
  }
  return {};
}

std::string CommandLineMessages::seeHelp() {
  return translated(
      QT_TRANSLATE_NOOP("CommandLine", "Run glintwave-uninstaller --help to see the options."));
}

// One text serves both account options, as the front end passes in the one that was used. It can
// say that nothing was removed because the rights are checked before any listing or removal
// starts.
std::string CommandLineMessages::needsRoot(std::string_view option) {
  return translated(QT_TRANSLATE_NOOP("CommandLine",
                                      "%1 needs root rights: run it as root, for "
                                      "example with sudo. Nothing was removed."),
                    option);
}

// The name is inserted as it comes. Unlike usageError(), this does not escape it, so the caller
// has to pass it through terminalText() first, as the front end does.
std::string CommandLineMessages::unknownAccount(std::string_view name) {
  return translated(QT_TRANSLATE_NOOP("CommandLine", "Unknown account “%1”."), name);
}

std::string CommandLineMessages::nothingToRemove() {
  return translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing to remove."));
}

// For a dry run only; the sentence before a real removal is willBeRemoved().
std::string CommandLineMessages::wouldBeRemoved() {
  return translated(QT_TRANSLATE_NOOP("CommandLine", "These components would be removed:"));
}

std::string CommandLineMessages::willBeRemoved() {
  return translated(QT_TRANSLATE_NOOP("CommandLine", "These components will be removed:"));
}

// One component has a sentence of its own without a number; three give “Remove these 3 components?
// [y/N]”. The front end does not ask when the count is zero. The answer is compared with “y” and
// “yes” in any language, so a translation has to keep those letters.
std::string CommandLineMessages::removeThese(std::size_t count) {
  return count == 1
             ? translated(QT_TRANSLATE_NOOP("CommandLine", "Remove this component? [y/N]"))
             : translated(QT_TRANSLATE_NOOP("CommandLine", "Remove these %1 components? [y/N]"),
                          std::to_string(count));
}

// Shown before the model has run, so its first words hold. The front end then ends with the usage
// status, not with a failure.
std::string CommandLineMessages::cannotConfirm() {
  return translated(
      QT_TRANSLATE_NOOP("CommandLine",
                        "Nothing was removed: standard input is not a terminal, so the "
                        "removal cannot be confirmed. Add --yes to remove without asking."));
}

// Follows a declined question, and also an input that ended before an answer was read.
std::string CommandLineMessages::nothingRemoved() {
  return translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing was removed."));
}

// Told ahead of the removal, and only if the process is not root and a selected component of the
// model needs an administrator.
std::string CommandLineMessages::needsAdministrator() {
  return translated(QT_TRANSLATE_NOOP(
      "CommandLine", "The system-wide components need an administrator's authorisation."));
}

// Only a note: the exit status is already settled when the front end says this, and it stays as it
// is.
std::string CommandLineMessages::nothingJournaled() {
  return translated(QT_TRANSLATE_NOOP(
      "CommandLine", "No entry was written to the system journal: it is not running."));
}

// `removalRan` picks the text, since a lost report must not leave the reader to guess whether
// anything is gone. `status` is used only if the removal ran, because the lost report's own status
// replaces it.
std::string CommandLineMessages::reportLost(const std::error_code& error, bool removalRan,
                                            ExitStatus status) {
  const QString reason = QString::fromStdString(error.message());
  if (!removalRan)
    return QCoreApplication::translate(
               "CommandLine",
               "The report could not be written to standard output: %1. Nothing was removed.")
        .arg(reason)
        .toStdString();
  return QCoreApplication::translate("CommandLine",
                                     "The report could not be written to standard output: %1. "
                                     "The removal has run, and its exit status would have been %2.")
      .arg(reason)
      .arg(static_cast<int>(status))
      .toStdString();
}

// Points to --help because the help is printed to the console and needs no window.
std::string CommandLineMessages::noDisplay() {
  return translated(QT_TRANSLATE_NOOP(
      "CommandLine",
      "No display found. Run glintwave-uninstaller --help to remove from a terminal."));
}

}  // namespace glintwave
