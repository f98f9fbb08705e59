#pragma once

#include <functional>
#include <optional>
#include <string>

namespace glintwave {

// What becomes of the program after a run without failures.
enum class SelfRemoval {
  // It moves its own file to the Trash, as a copy the user put somewhere does.
  movesToTrash,
  // It stays: the package manager installed it and removes it with its package.
  leftToPackageManager,
};

// Why the program's own file did not reach the Trash, and where it stays.
struct SelfRemovalFailure {
  std::string path;
  std::string reason;
};

// What the window asks of the application and the desktop: ending the program, and moving the
// program's own file to the Trash. The window holds one set, which the program's entry makes from
// the real services; tests give it recorders.
struct AppServices {
  // Ends the application; called on the main thread.
  std::function<void()> terminate;
  // Starts moving the running program's own file to the Trash and returns at once. `completion`
  // is called once the move has finished, with nothing, or failed, with why; on whatever thread
  // did the work.
  using RecycleCompletion = std::function<void(std::optional<SelfRemovalFailure>)>;
  std::function<void(RecycleCompletion completion)> recycleSelf;
  // Whether the program removes itself at the end; asked only once a run has ended without
  // failures, on the main thread.
  std::function<SelfRemoval()> selfRemoval = [] { return SelfRemoval::movesToTrash; };
};

}  // namespace glintwave
