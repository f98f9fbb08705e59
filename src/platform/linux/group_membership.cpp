/*
 * Finds an account's groups, either by reading the group file directly or through getgrouplist.
 * The direct way is taken only when the name service configuration names files as the sole source.
 * members() settles this on its first call and keeps the outcome, the parsed file or the fact that
 * it cannot be used, and groupsOf chooses its source by that each time.
 */
#include "platform/linux/group_membership.h"

#include <grp.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace glintwave {

namespace {

// The words of a line up to a comment.
std::vector<std::string> wordsOf(std::string_view line) {
  std::istringstream words{std::string(line.substr(0, line.find('#')))};
  std::vector<std::string> found;
  for (std::string word; words >> word;)
    found.push_back(word);
  return found;
}

// The services a database's line names, when the text has a line for it.
std::optional<std::vector<std::string>> servicesOf(std::string_view nsswitch,
                                                   std::string_view database) {
  std::istringstream lines{std::string(nsswitch)};
  for (std::string line; std::getline(lines, line);) {
    auto words = wordsOf(line);
    // The first line for the database decides; later ones are not looked at.
    if (words.empty() || words.front() != std::string(database) + ":")
      continue;
    words.erase(words.begin());
    return words;
  }
  return std::nullopt;
}

std::vector<gid_t> fromGetgrouplist(const std::string& name, gid_t gid) {
  std::vector<gid_t> groups(32);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(name.c_str(), gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return groups;
    }
    // getgrouplist fails when the room is too small and sets `count` to what it needs. Doubling
    // makes sure the room grows in any case: 40 groups with room for 32 give max(40, 64) = 64, and
    // the next call trims that to 40.
    groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
  }
}

// Keeps empty fields, so a line with three separators always gives four: "a::5:" becomes "a", "",
// "5" and "".
std::vector<std::string_view> fieldsOf(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos)
      return fields;
    start = end + 1;
  }
}

}  // namespace

// An "initgroups" line takes precedence, and "group" counts only without one. "group: files" gives
// true; "group: files systemd", or a text with neither line, gives false.
bool groupsComeFromFilesAlone(std::string_view nsswitch) {
  auto services = servicesOf(nsswitch, "initgroups");
  if (!services)
    services = servicesOf(nsswitch, "group");
  return services && *services == std::vector<std::string>{"files"};
}

const std::optional<GroupMembership::Members>& GroupMembership::members() const {
  if (members_)
    return *members_;
  // The outer optional says that the attempt was made, the inner one whether the file may be used.
  // Filling the outer one first makes every early return below keep "ask getgrouplist" as the
  // answer.
  members_.emplace();
  std::stringstream nsswitch;
  if (std::ifstream file(nsswitch_); file)
    nsswitch << file.rdbuf();
  std::ifstream groups(groupFile_);
  if (!groupsComeFromFilesAlone(nsswitch.str()) || !groups)
    return *members_;
  Members listed;
  // NAME:PASSWORD:GID:MEMBER,MEMBER... as the files service reads it: blank and comment lines,
  // and lines without a valid id, name no group.
  for (std::string line; std::getline(groups, line);) {
    const auto fields = fieldsOf(line, ':');
    if (fields.size() != 4 || line.starts_with('#'))
      continue;
    gid_t gid = 0;
    const auto id = fields[2];
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), gid);
    // The whole field must be a number that fits: "27x" stops at the x and the line is skipped.
    if (id.empty() || error != std::errc() || end != id.data() + id.size())
      continue;
    for (const auto member : fieldsOf(fields[3], ',')) {
      if (!member.empty())
        listed[std::string(member)].push_back(gid);
    }
  }
  // A read error ends the loop just as the end of the file does; the partial list is dropped,
  // since groups could be missing from it.
  if (groups.bad())
    return *members_;
  *members_ = std::move(listed);
  return *members_;
}

std::vector<gid_t> GroupMembership::groupsOf(const std::string& name, gid_t gid) const {
  const auto& fromFile = members();
  if (!fromFile)
    return fromGetgrouplist(name, gid);
  // The account's own group comes first and repeats are left out: gid 1000 with 27, 1000, 27
  // listed gives {1000, 27}. A name the file does not list gets its own group alone.
  std::vector<gid_t> groups{gid};
  if (const auto listed = fromFile->find(name); listed != fromFile->end()) {
    for (const gid_t group : listed->second) {
      if (std::ranges::find(groups, group) == groups.end())
        groups.push_back(group);
    }
  }
  return groups;
}

}  // namespace glintwave
