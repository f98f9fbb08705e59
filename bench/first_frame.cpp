// Starts a program on the X display and watches the screen from outside, through the DAMAGE
// extension, until everything inside the program's first mapped window has been drawn at least
// once since it was mapped: the first complete frame. It then reads the program's peak resident
// memory up to that moment, ends the program and prints one line:
//   first_frame_ms 123.4 peak_rss_kib 45678 window 380x460
// The program runs unmodified; nothing is linked into it and nothing is asked of it.
// Usage: first_frame [--timeout SECONDS] PROGRAM [ARG...]

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Which pixels of the watched window have been drawn since it was mapped.
class Coverage {
 public:
  Coverage(int x, int y, int width, int height)
      : x_(x),
        y_(y),
        width_(width),
        height_(height),
        drawn_(static_cast<std::size_t>(width) * height, 0),
        missing_(static_cast<long>(width) * height) {}

  void add(int left, int top, int width, int height) {
    const int x0 = std::max(left - x_, 0), y0 = std::max(top - y_, 0);
    const int x1 = std::min(left + width - x_, width_), y1 = std::min(top + height - y_, height_);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        char& cell = drawn_[static_cast<std::size_t>(y) * width_ + x];
        missing_ -= cell == 0;
        cell = 1;
      }
    }
  }
  bool complete() const { return missing_ == 0; }

 private:
  int x_, y_, width_, height_;
  std::vector<char> drawn_;
  long missing_;
};

long peakResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void endProgram(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

int fail(const char* message) {
  std::fprintf(stderr, "first_frame: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  double timeoutSeconds = 30;
  if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
    timeoutSeconds = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc)
    return fail("usage: first_frame [--timeout SECONDS] PROGRAM [ARG...]");

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection))
    return fail("cannot connect to the X display");
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (damage == nullptr || !damage->present)
    return fail("the X server has no DAMAGE extension");
  free(xcb_damage_query_version_reply(
      connection,
      xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  // Every drawing on the screen, window contents included, is reported as rectangles of the root.
  const xcb_damage_damage_t watch = xcb_generate_id(connection);
  xcb_damage_create(connection, watch, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  pid_t pid = -1;
  const auto started = Clock::now();
  if (::posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0)
    return fail("cannot start the program");

  const auto deadline = started + std::chrono::duration<double>(timeoutSeconds);
  std::optional<Coverage> coverage;
  int width = 0, height = 0;
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (true) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr) {
      if (xcb_connection_has_error(connection)) {
        endProgram(pid);
        return fail("lost the X display");
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      int status = 0;
      if (left.count() <= 0 || ::waitpid(pid, &status, WNOHANG) == pid) {
        endProgram(pid);
        return fail("no complete frame: the program ended or the time ran out");
      }
      ::poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 50)));
      continue;
    }
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY && !coverage) {
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      xcb_get_geometry_reply_t* geometry =
          xcb_get_geometry_reply(connection, xcb_get_geometry(connection, map->window), nullptr);
      if (geometry != nullptr && !map->override_redirect) {
        width = geometry->width;
        height = geometry->height;
        coverage.emplace(geometry->x + geometry->border_width, geometry->y + geometry->border_width,
                         width, height);
      }
      free(geometry);
    } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && coverage) {
      const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      coverage->add(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
    }
    free(event);
    if (coverage && coverage->complete())
      break;
  }
  const double milliseconds =
      std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  const long peak = peakResidentKib(pid);
  endProgram(pid);
  xcb_disconnect(connection);
  std::printf("first_frame_ms %.2f peak_rss_kib %ld window %dx%d\n", milliseconds, peak, width,
              height);
  return 0;
}
