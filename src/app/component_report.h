#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/uninstall_model.h"

namespace glintwave {

// What the command line tells about each of the model's components, in catalog order, as text
// for a person or as one JSON object for a script. It reads the model and changes nothing.
class ComponentReport {
 public:
  // Whether the model has only been probed (each component is "found" or "missing") or has run
  // (each is "removed", "skipped", "failed" or "not-installed").
  enum class Stage { probed, finished };

  struct Line {
    std::string name;
    std::string title;
    std::vector<std::string> paths;
    bool system = false;
    bool found = false;
    bool selected = false;
    std::string status;
    // The failure's reason; nothing unless the status is "failed".
    std::optional<std::string> reason;
    // The failure reason's stable code for scripts; nothing unless the status is "failed".
    std::optional<std::string> code;
  };

  ComponentReport(const UninstallModel& model, Stage stage);

  const std::vector<Line>& lines() const { return lines_; }

  // One object: {"version": 1, "components": [...]}, followed by a line feed.
  std::string json() const;
  // One line per component: name, status, "system" or "user", title and paths, in aligned
  // columns, with a failure's reason on the next line. Only the lines `include` accepts.
  std::string text(bool (*include)(const Line&) = nullptr) const;

 private:
  std::vector<Line> lines_;
};

}  // namespace glintwave
