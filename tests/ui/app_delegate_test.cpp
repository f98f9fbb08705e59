/*
 * Checks the start of the application on the sandbox's real folders: constructing the delegate
 * already settles which components are found, and the window comes only with
 * applicationDidFinishLaunching(). A second test checks that one Machine gives the same home
 * folder to many threads and after HOME changes.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/install.h"
#include "support/sandbox.h"
#include "ui/content_view.h"
#include "widget_testing.h"

namespace glintwave {
namespace {

using testing::settle;

class AppDelegateTest : public testing::SandboxedTest {
 protected:
  static int visibleWindows() {
    int count = 0;
    // A visible widget adds 1 and a hidden one 0, so top-level widgets that exist but are not
    // shown do not count.
    for (const QWidget* widget : QApplication::topLevelWidgets())
      count += widget->isVisible();
    return count;
  }
};

TEST_F(AppDelegateTest, ProbesBeforeAnyWindowThenShowsOneFixedCentredWindow) {
  // Must come before the delegate is built, as the found states are read before launching ends.
  testing::installComponents(testing::sandboxHome(), {"vst3", "settings"});
  Machine machine;
  AppDelegate delegate(machine);
  EXPECT_EQ(delegate.window(), nullptr);
  EXPECT_EQ(visibleWindows(), 0) << "no window before launching ends";
  std::vector<bool> found;
  for (const auto& item : delegate.model().items())
    found.push_back(item->found());
  // One value for each catalog component, in catalog order: true for the two installed above,
  // false for the others.
  EXPECT_EQ(found, testing::perComponent({"vst3", "settings"}, true, false));

  delegate.applicationDidFinishLaunching();
  settle();

  QWidget* window = delegate.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Glintwave Uninstaller");
  const auto widgets = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(widgets.count(), 1) << "the content alone";
  const auto* content = dynamic_cast<ContentView*>(widgets.first());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(window->size(), QSize(ContentView::kWidth, content->sizeHint().height()))
      << "the window takes the content's size";
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window cannot be resized";
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  const QPoint screenCentre = window->screen()->availableGeometry().center();
  // Centres are whole pixels, so rounding can put them one apart; the length adds both axes, which
  // allows one pixel in total.
  EXPECT_LE((window->geometry().center() - screenCentre).manhattanLength(), 1);
  EXPECT_EQ(visibleWindows(), 1);
}

TEST_F(AppDelegateTest, TheMachineReadsTheHomeFolderOnceAndKeepsItForTheProcess) {
  // Many first uses at once all see the one value the platform gave.
  Machine machine;
  // Sized before the threads start, so each writes to its own element and none of them moves.
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot, &machine] { slot = machine.home(); });
  // Joining makes the slots ready to read and ends the threads before setenv, which must not run
  // beside readers of the environment.
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(seen, std::vector<std::string>(8, testing::sandboxHome()));

  ::setenv("HOME", "/elsewhere", 1);
  EXPECT_EQ(machine.home(), testing::sandboxHome()) << "kept for the life of the process";
  ::setenv("HOME", testing::sandboxHome().c_str(), 1);
}

}  // namespace
}  // namespace glintwave
