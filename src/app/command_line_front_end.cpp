#include "app/command_line_front_end.h"

#include "app/machine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/authorisation_refusal.h"
#include "app/component_report.h"
#include "app/translations.h"
#include "items/catalog.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

namespace {

// Every component's name, in catalog order, separated by ", ".
std::string nameList() {
  std::string list;
  for (const auto& name : componentNames())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Every text below is marked with QT_TRANSLATE_NOOP for lupdate and translated here at run time.
std::string translated(const char* text) {
  return QCoreApplication::translate("CommandLine", text).toStdString();
}

std::string translated(const char* text, std::string_view argument) {
  return QCoreApplication::translate("CommandLine", text)
      .arg(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())))
      .toStdString();
}

std::string helpText() {
  return QCoreApplication::translate(
             "CommandLine",
             "Usage: glintwave-uninstaller [--list | --remove (--all | NAME...)] [OPTION...]\n"
             "Removes the Glintwave audio plug-in. Without options it opens its window.\n"
             "\n"
             "  --list          list the components, whether each is installed and whether\n"
             "                  it needs administrator rights\n"
             "  --remove NAME...  remove the named components that are installed\n"
             "  --remove --all  remove every component that is installed\n"
             "  --yes           remove without asking first\n"
             "  --dry-run       show what would be removed, and remove nothing\n"
             "  --json          write the report as one JSON object to standard output\n"
             "  --help          show this help and end\n"
             "  --version       show the version and end\n"
             "\n"
             "Components: %1\n"
             "\n"
             "Exit status: 0 every selected component removed, or nothing to do; 1 at least one\n"
             "failed; 2 wrong arguments, or the removal was not confirmed; 3 administrator\n"
             "authorisation cancelled or refused, nothing system-wide touched.\n")
      .arg(QString::fromStdString(nameList()))
      .toStdString();
}

std::string usageErrorText(const UsageError& error) {
  switch (error.kind) {
    case UsageError::Kind::unknownOption:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unknown option “%1”."), error.argument);
    case UsageError::Kind::unknownComponent:
      return QCoreApplication::translate("CommandLine",
                                         "Unknown component “%1”. The components are: %2.")
          .arg(QString::fromStdString(error.argument), QString::fromStdString(nameList()))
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
      return translated(QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --remove."),
                        error.argument);
    case UsageError::Kind::needsListOrRemove:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --list or --remove."),
          error.argument);
    case UsageError::Kind::unexpectedArgument:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument “%1”."),
                        error.argument);
    case UsageError::Kind::none:
      break;
  }
  return {};
}

bool isSelected(const ComponentReport::Line& line) {
  return line.selected;
}

bool chosen(const CommandLine& line, const RemovalItem& item) {
  if (line.selection() == Selection::all)
    return true;
  return std::ranges::find(line.names(), item.name()) != line.names().end();
}

bool isYes(std::string answer) {
  std::ranges::transform(answer, answer.begin(), [](unsigned char c) { return std::tolower(c); });
  return answer == "y" || answer == "yes";
}

}  // namespace

CommandLineFrontEnd::CommandLineFrontEnd(UninstallModel& model, Console console)
    : model_(model), console_(console) {}

ExitStatus CommandLineFrontEnd::run(const CommandLine& line) {
  switch (line.action()) {
    case CommandLineAction::help:
      console_.output << helpText();
      return ExitStatus::success;
    case CommandLineAction::version:
      console_.output << "glintwave-uninstaller " GLINTWAVE_VERSION "\n";
      return ExitStatus::success;
    case CommandLineAction::list:
      return list(line);
    case CommandLineAction::remove:
      return remove(line);
    case CommandLineAction::usageError:
    case CommandLineAction::window:
      break;
  }
  console_.messages << "glintwave-uninstaller: " << usageErrorText(line.usageError()) << '\n'
                    << translated(QT_TRANSLATE_NOOP(
                           "CommandLine", "Run glintwave-uninstaller --help to see the options."))
                    << '\n';
  return ExitStatus::usage;
}

ExitStatus CommandLineFrontEnd::list(const CommandLine& line) {
  // A listing chooses nothing: the window's default ticks mean nothing here.
  for (const auto& item : model_.items())
    item->setSelected(false);
  const ComponentReport report(model_, ComponentReport::Stage::probed);
  console_.output << (line.json() ? report.json() : report.text());
  return ExitStatus::success;
}

ExitStatus CommandLineFrontEnd::remove(const CommandLine& line) {
  std::size_t count = 0;
  for (const auto& item : model_.items()) {
    const bool selected = item->found() && chosen(line, *item);
    item->setSelected(selected);
    count += selected ? 1 : 0;
  }

  if (line.dryRun()) {
    const ComponentReport report(model_, ComponentReport::Stage::probed);
    if (line.json()) {
      console_.output << report.json();
    } else if (count == 0) {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing to remove."))
                        << '\n';
    } else {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine",
                                                        "These components would be removed:"))
                        << '\n';
      console_.output << report.text(isSelected);
    }
    return ExitStatus::success;
  }

  if (count > 0 && !line.assumeYes()) {
    if (!console_.inputIsTerminal) {
      console_.messages << translated(QT_TRANSLATE_NOOP(
                               "CommandLine",
                               "Nothing was removed: standard input is not a terminal, so the "
                               "removal cannot be confirmed. Add --yes to remove without asking."))
                        << '\n';
      return ExitStatus::usage;
    }
    if (!confirmed(count)) {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing was removed."))
                        << '\n';
      return ExitStatus::usage;
    }
  }

  const bool asksAdministrator =
      ::geteuid() != 0 && std::ranges::any_of(model_.items(), [](const auto& item) {
        return item->selected() && item->requiresAdmin();
      });
  if (asksAdministrator)
    console_.messages << translated(QT_TRANSLATE_NOOP(
                             "CommandLine",
                             "The system-wide components need an administrator's authorisation."))
                      << '\n';
  model_.runUninstall();
  const ComponentReport report(model_, ComponentReport::Stage::finished);
  console_.output << (line.json() ? report.json() : report.text());
  return outcome();
}

bool CommandLineFrontEnd::confirmed(std::size_t count) {
  console_.messages
      << translated(QT_TRANSLATE_NOOP("CommandLine", "These components will be removed:")) << '\n'
      << ComponentReport(model_, ComponentReport::Stage::probed).text(isSelected)
      << (count == 1
              ? translated(QT_TRANSLATE_NOOP("CommandLine", "Remove this component? [y/N]"))
              : translated(QT_TRANSLATE_NOOP("CommandLine", "Remove these %1 components? [y/N]"),
                           std::to_string(count)))
      << ' ' << std::flush;
  std::string answer;
  if (!std::getline(console_.input, answer)) {
    console_.messages << '\n';
    return false;
  }
  return isYes(answer);
}

ExitStatus CommandLineFrontEnd::outcome() const {
  const auto& items = model_.items();
  if (std::ranges::any_of(items,
                          [](const auto& item) { return endedByAuthorisationRefusal(*item); }))
    return ExitStatus::notAuthorised;
  return model_.hadFailures() ? ExitStatus::failure : ExitStatus::success;
}

int runCommandLine(int& argc, char** argv, const CommandLine& line) {
  QCoreApplication application(argc, argv);
  const Translations translations(QLocale::system());
  Machine machine;
  UninstallModel model(machine.home(), machine.files, machine.bridge);
  CommandLineFrontEnd frontEnd(model, {.input = std::cin,
                                       .output = std::cout,
                                       .messages = std::cerr,
                                       .inputIsTerminal = ::isatty(STDIN_FILENO) == 1});
  const ExitStatus status = frontEnd.run(line);
  std::cout.flush();
  return static_cast<int>(status);
}

bool displayAvailable(const std::vector<std::string>& arguments) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value)
      return true;
  }
  return std::ranges::any_of(arguments, [](const std::string& argument) {
    return argument == "-platform" || argument == "--platform";
  });
}

int reportNoDisplay(int& argc, char** argv) {
  QCoreApplication application(argc, argv);
  const Translations translations(QLocale::system());
  std::cerr << translated(QT_TRANSLATE_NOOP(
                   "CommandLine",
                   "No display found. Run glintwave-uninstaller --help to remove from a terminal."))
            << '\n';
  return static_cast<int>(ExitStatus::usage);
}

}  // namespace glintwave
