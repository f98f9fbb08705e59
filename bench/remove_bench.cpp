// Compares the engine's user-level removal with `rm -rf` on identical trees of small files, 100 to
// a folder. Both sides run the same way, as a process of their own timed from its start to its
// end: this program started again with --engine-remove, and /bin/rm. Each size gets one warm-up
// pair, then pairs that alternate which side goes first; the ratio engine / rm -rf is taken
// within each pair, and min / median / max of those ratios are printed.
// With --sizes the two sides are the removal that measures the space it frees as it goes (what
// the removal run uses) and the file manager's plain removal, which measures nothing: the ratio
// is then the cost of sizes.
// Usage: remove_bench [--sizes] [--folder FOLDER] [--pairs PAIRS] [FILES...]
//   FOLDER defaults to the system's temporary folder (a tmpfs such as /dev/shm keeps large trees
//   off the disk); PAIRS to 5; FILES to 1000 10000 100000 1000000.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kFilesPerFolder = 100;

void buildTree(const std::string& root, long files) {
  for (long folder = 0; folder * kFilesPerFolder < files; ++folder) {
    const std::string dir = root + "/folder-" + std::to_string(folder);
    fs::create_directories(dir);
    const long inThisFolder = std::min(kFilesPerFolder, files - folder * kFilesPerFolder);
    for (long file = 0; file < inThisFolder; ++file) {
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

// The time one side took: from its start to its end, and the processor time (user and system)
// it used, in seconds. The processor time hardly depends on what else the machine runs meanwhile.
struct Timing {
  double wall = -1;
  double cpu = -1;
};

double childrenCpuSeconds() {
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a command to its end; its timing, or negative times when it could not start or failed.
Timing timeProcess(std::vector<std::string> command) {
  const double cpuBefore = childrenCpuSeconds();
  const auto start = Clock::now();
  const auto finished = glintwave::PosixProcessLauncher().run(std::move(command), environ);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool succeeded =
      finished && WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 0;
  return succeeded ? Timing{seconds, childrenCpuSeconds() - cpuBefore} : Timing{};
}

// The engine's side, in the process started for it, with or without measuring.
int engineRemove(const std::string& root, bool measuring) {
  glintwave::PosixFileManager files;
  std::uint64_t freed = 0;
  const auto failure = measuring ? files.removeItemMeasuring(root, freed) : files.removeItem(root);
  if (failure) {
    std::fprintf(stderr, "engine: %s\n", failure->message.c_str());
    return 1;
  }
  return measuring && freed == 0 ? 1 : 0;
}

struct Spread {
  double min, median, max;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// One removal of a fresh tree by one side; false when the side failed or left the tree behind.
bool removeOnce(const std::vector<std::string>& command, const std::string& root, long files,
                Timing& timing) {
  buildTree(root, files);
  timing = timeProcess(command);
  if (timing.wall < 0 || fs::exists(root)) {
    std::fprintf(stderr, "%s failed or left the tree behind\n", command[0].c_str());
    fs::remove_all(root);
    return false;
  }
  return true;
}

int benchmark(const std::string& self, const std::string& base, int pairs,
              const std::vector<long>& sizes, bool costOfSizes) {
  const std::string root = base + "/glintwave-remove-bench";
  const std::vector<std::string> engine = {
      self, costOfSizes ? "--engine-remove-measuring" : "--engine-remove", root};
  const std::vector<std::string> rm = costOfSizes
                                          ? std::vector<std::string>{self, "--engine-remove", root}
                                          : std::vector<std::string>{"/bin/rm", "-rf", root};
  fs::remove_all(root);
  std::printf("folder %s, %d pairs after one warm-up pair, both sides as processes\n", base.c_str(),
              pairs);
  const char* first = costOfSizes ? "measuring" : "engine";
  const char* second = costOfSizes ? "plain" : "rm -rf";
  std::printf("%10s %14s %28s %28s %22s %22s\n", "files", "", "min/med/max s", "",
              "ratio min/med/max", "cpu ratio min/med/max");
  for (const long files : sizes) {
    std::vector<double> engineTimes, rmTimes, ratios, cpuRatios;
    for (int pair = -1; pair < pairs; ++pair) {
      Timing engineTiming, rmTiming;
      const bool engineFirst = pair % 2 == 0;
      const bool ok = engineFirst ? removeOnce(engine, root, files, engineTiming) &&
                                        removeOnce(rm, root, files, rmTiming)
                                  : removeOnce(rm, root, files, rmTiming) &&
                                        removeOnce(engine, root, files, engineTiming);
      if (!ok)
        return 1;
      if (pair < 0)
        continue;
      engineTimes.push_back(engineTiming.wall);
      rmTimes.push_back(rmTiming.wall);
      ratios.push_back(engineTiming.wall / rmTiming.wall);
      cpuRatios.push_back(engineTiming.cpu / rmTiming.cpu);
    }
    const Spread e = spreadOf(engineTimes), r = spreadOf(rmTimes), q = spreadOf(ratios),
                 c = spreadOf(cpuRatios);
    std::printf(
        "%10ld %14s %8.4f %8.4f %8.4f   %8s %8.4f %8.4f %8.4f   %6.3f %6.3f %6.3f   "
        "%6.3f %6.3f %6.3f\n",
        files, first, e.min, e.median, e.max, second, r.min, r.median, r.max, q.min, q.median,
        q.max, c.min, c.median, c.max);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--engine-remove") == 0)
    return engineRemove(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--engine-remove-measuring") == 0)
    return engineRemove(argv[2], true);

  bool costOfSizes = false;
  std::string base = fs::temp_directory_path().string();
  int pairs = 5;
  std::vector<long> sizes;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--sizes") {
      costOfSizes = true;
    } else if (argument == "--folder" && index + 1 < argc) {
      base = argv[++index];
    } else if (argument == "--pairs" && index + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++index]));
    } else if (const long files = std::atol(argument.c_str()); files > 0) {
      sizes.push_back(files);
    } else {
      std::fprintf(stderr,
                   "usage: remove_bench [--sizes] [--folder FOLDER] [--pairs PAIRS] [FILES...]\n");
      return 2;
    }
  }
  if (sizes.empty())
    sizes = {1000, 10000, 100000, 1000000};
  return benchmark(fs::canonical("/proc/self/exe").string(), base, pairs, sizes, costOfSizes);
}
