// Compares the engine's user-level removal with `rm -rf` on identical trees of 100,000 small
// files in 1,000 folders, alternating the two, and prints the median times and their ratio.
// Usage: remove_bench [FOLDER] [PAIRS]   (FOLDER defaults to the system's temporary folder)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_file_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

void buildTree(const std::string& root) {
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string dir = root + "/folder-" + std::to_string(folder);
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const std::string path = dir + "/file-" + std::to_string(file) + ".preset";
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        [[maybe_unused]] const auto written = ::write(fd, "preset data\n", 12);
        ::close(fd);
      }
    }
  }
  ::sync();
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double removeWithEngine(const std::string& root) {
  glintwave::PosixFileManager files;
  const auto start = Clock::now();
  const auto failure = files.removeItem(root);
  const double seconds = secondsSince(start);
  if (failure)
    std::fprintf(stderr, "engine: %s\n", failure->description.c_str());
  return seconds;
}

double removeWithRm(const std::string& root) {
  char rm[] = "/bin/rm", flags[] = "-rf";
  std::string target = root;
  char* argv[] = {rm, flags, target.data(), nullptr};
  pid_t child = -1;
  const auto start = Clock::now();
  if (::posix_spawn(&child, rm, nullptr, nullptr, argv, environ) != 0)
    return -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  return secondsSince(start);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string root = base + "/glintwave-remove-bench";
  fs::remove_all(root);

  std::vector<double> engine, rm;
  for (int pair = 0; pair < pairs; ++pair) {
    // Alternate which one goes first, so neither always meets a warmer cache.
    for (int turn = 0; turn < 2; ++turn) {
      const bool engineTurn = (pair + turn) % 2 == 0;
      buildTree(root);
      (engineTurn ? engine : rm)
          .push_back(engineTurn ? removeWithEngine(root) : removeWithRm(root));
      if (fs::exists(root))
        std::fprintf(stderr, "tree left behind after a removal\n");
    }
  }
  const double engineMedian = median(engine), rmMedian = median(rm);
  std::printf("folder %s: %d files in %d folders, %d pairs\n", base.c_str(),
              kFolders * kFilesPerFolder, kFolders, pairs);
  std::printf("engine remove  median %.3f s\nrm -rf         median %.3f s\n", engineMedian,
              rmMedian);
  std::printf("ratio engine/rm -rf: %.3f\n", engineMedian / rmMedian);
  return 0;
}
