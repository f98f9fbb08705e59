// Fuzzes the string-literal escaping of the privileged source and the bridge's parse of it. For
// any byte string, parsing the wrapped, escaped string gives it back unchanged; any input parses
// without reading outside itself, and whatever the parser accepts is exactly the source that the
// wrapper makes from the parser's result, so no two sources run the same script. The same holds
// for the helper's reply: any path, whatever its bytes, reads back from the reply that names it,
// and whatever the reply's parser accepts reads back the same from the reply made of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/admin_script.h"
#include "platform/helper_reply.h"
#include "platform/linux/shell_script_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's buffer is exactly `size` bytes long, so any read past it is caught.
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const auto roundTrip = glintwave::parsePrivilegedSource(glintwave::privilegedSource(input));
  if (!roundTrip || *roundTrip != input)
    std::abort();

  const auto script = glintwave::parsePrivilegedSource(input);
  if (script && glintwave::privilegedSource(*script) != input)
    std::abort();

  const glintwave::HelperReply named{
      .place = "/" + std::string(input),
      .paths = {{"/" + std::string(input), glintwave::Presence::unknown}}};
  if (glintwave::parseHelperReply(glintwave::formatHelperReply(named)) != named)
    std::abort();
  const auto reply = glintwave::parseHelperReply(input);
  if (reply && glintwave::parseHelperReply(glintwave::formatHelperReply(*reply)) != reply)
    std::abort();
  return 0;
}
