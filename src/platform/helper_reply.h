#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/presence.h"

namespace glintwave {

// What the privileged helper tells the program on its standard output, after it has run the
// script or refused it for a place on the way: what root saw. The program judges what a batch
// left from this reply, since root may see where the user cannot. The reply is lines of text,
// each ended by a line feed:
//
//   glintwave-helper-reply 1     the first line, always
//   place PATH                   the place that made the helper refuse the script (exit status
//                                kHelperUntrustedPlaceStatus or kHelperUncheckablePlaceStatus)
//   absent PATH                  after the script ran: nothing is left at PATH
//   present PATH                 after the script ran: something is still at PATH
//   unknown PATH                 after the script ran: root could not examine PATH
//   end                          the last line, always
//
// PATH is an absolute path, written as it is except that "%", every byte below 0x20 and 0x7f are
// written as "%" and two upper-case hexadecimal digits. A reply that is cut short, names a path
// twice or holds any other line is no reply at all.
struct HelperReply {
  std::optional<std::string> place;
  std::map<std::string, Presence> paths;

  bool operator==(const HelperReply&) const = default;
};

// The reply's text, as the helper writes it.
std::string formatHelperReply(const HelperReply& reply);

// The reply in `text`, the whole of the helper's standard output; nothing when it is not one
// whole reply.
[[nodiscard]] std::optional<HelperReply> parseHelperReply(std::string_view text);

}  // namespace glintwave
