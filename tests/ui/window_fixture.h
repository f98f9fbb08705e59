#pragma once

#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "items/catalog.h"
#include "platform/linux/posix_file_manager.h"
#include "support/fakes.h"
#include "support/install.h"
#include "support/sandbox.h"
#include "ui/confirmation_alert.h"
#include "ui/content_view.h"
#include "ui/row_view.h"
#include "widget_testing.h"

namespace glintwave::testing {

// The height the window gives its content: the content's height at the window's width.
inline int windowHeightOf(const QWidget& content) {
  return content.hasHeightForWidth() ? content.heightForWidth(ContentView::kWidth)
                                     : content.sizeHint().height();
}

// The window's content over a model of the sandbox's real /Library and home folder. The
// privileged batch removes what the real script would; chosen user-level removals fail; ending
// the program and moving it to the Trash are only recorded.
class WindowFixture : public SandboxedTest {
 protected:
  void TearDown() override {
    startOver();
    SandboxedTest::TearDown();
  }

  // Drops the view and the model and empties the sandbox, for the next case of a table.
  void startOver() {
    view_.reset();
    model_.reset();
    emptySandbox();
    files.failingRemovals.clear();
  }

  // Where the catalog puts the component of that name in the sandbox, with no model built yet.
  static std::string pathOf(std::string_view name) {
    return item(buildCatalog(sandboxHome(), PosixFileManager()), name).paths().front();
  }

  // The settings component: a user-level one, whose removal Settings::failing makes fail.
  static std::string settingsPath() { return pathOf("settings"); }

  enum class Settings { removable, failing };

  // Starts over, then builds the model of `installed` with only the settings' removal failing,
  // if asked.
  UninstallModel& modelWith(const std::vector<std::string>& installed,
                            Settings settings = Settings::removable) {
    startOver();
    if (settings == Settings::failing)
      files.failingRemovals.insert(settingsPath());
    return buildModel(installed);
  }

  // Installs `installed` beside whatever the sandbox holds and builds the model over it, with the
  // removals that `files` is set to fail.
  UninstallModel& buildModel(const std::vector<std::string>& installed) {
    installComponents(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files, bridge);
    bridge.effect = [this] {
      for (const auto& item : model_->items()) {
        if (item->requiresAdmin() && item->selected())
          std::filesystem::remove_all(item->paths().front());
      }
    };
    return *model_;
  }

  ContentView& showView() {
    view_ = std::make_unique<ContentView>(*model_, recorders());
    view_->show();
    settle();
    return *view_;
  }

  // Services that only record: the terminations and the threads they came on, and each request
  // to move the program to the Trash with its completion, for the test to answer.
  AppServices recorders() {
    return {.terminate =
                [this] {
                  ++terminations;
                  terminationThreads.insert(QThread::currentThread());
                },
            .recycleSelf =
                [this](AppServices::RecycleCompletion completion) {
                  recycleRequests.push_back(std::move(completion));
                },
            .selfRemoval = [this] { return selfRemoval; }};
  }

  template <typename Widget = QWidget>
  Widget& child(const char* name) const {
    return testing::namedChild<Widget>(*view_, name);
  }

  // Shows the window in each of its states and hands each state, by name, to `visit` with the
  // window it is shown in: ready with every found component ticked and with one unticked (one row
  // not installed), the alert, a run with a failure, ready with every component installed, a
  // clean run with the note on the program's own removal, and nothing found.
  void visitEveryState(const std::function<void(const char*, const QWidget&)>& visit) {
    modelWith(componentsBut({"user-presets"}), Settings::failing);
    showView();
    visit("ready, all ticked", *view_);
    item(*model_, "vst3").setSelected(false);
    settle();
    visit("ready, one unticked", *view_);
    item(*model_, "vst3").setSelected(true);
    child<QPushButton>("uninstall").click();
    settle();
    ConfirmationAlert& alert = *view_->confirmationAlert();
    visit("the alert", alert);
    alert.uninstallButton()->click();
    settle();
    if (!model_->didRun() || !model_->hadFailures())
      throw std::runtime_error("the run with a failure did not fail");
    visit("a run with a failure", *view_);

    modelWith(kAllComponents);
    showView();
    visit("ready, every component installed", *view_);
    child<QPushButton>("uninstall").click();
    settle();
    view_->confirmationAlert()->uninstallButton()->click();
    settle();
    if (!child("selfRemovalNote").isVisible())
      throw std::runtime_error("a clean run shows no note on the program's own removal");
    visit("a clean run", *view_);

    modelWith({});
    showView();
    visit("nothing found", *view_);
  }

  std::vector<RowView*> rows() const {
    std::vector<RowView*> found;
    for (QWidget* widget : child("listContent").findChildren<QWidget*>()) {
      if (auto* row = dynamic_cast<RowView*>(widget))
        found.push_back(row);
    }
    return found;
  }

  // The row that shows the component of that name.
  RowView& rowOf(std::string_view name) const {
    for (RowView* row : rows()) {
      if (row->item().name() == name)
        return *row;
    }
    throw std::invalid_argument("no row shows a component named " + std::string(name));
  }

  RecordingFileManager files;
  FakeBridge bridge;
  int terminations = 0;
  std::set<QThread*> terminationThreads;
  std::vector<AppServices::RecycleCompletion> recycleRequests;
  SelfRemoval selfRemoval = SelfRemoval::movesToTrash;
  std::optional<UninstallModel> model_;
  std::unique_ptr<ContentView> view_;
};

}  // namespace glintwave::testing
