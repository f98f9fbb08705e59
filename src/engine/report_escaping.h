#pragma once

#include <string>
#include <string_view>

namespace glintwave {

// A JSON string literal of `bytes`, always valid UTF-8 whatever the bytes: quotes, backslashes
// and control characters escaped, valid UTF-8 sequences as they are, and each byte that is not
// part of one as the escape \udcXX (XX its value in hex, 80 to ff). That is the convention of
// Python's surrogateescape: os.fsencode(json.loads(literal)) gives back the exact bytes.
std::string jsonString(std::string_view bytes);

// `bytes` made safe to show on a terminal, as `ls --quoting-style=escape` (ls -b) shows names: a
// backslash is doubled, tab, line feed, carriage return and the like become \t, \n, \r, \a, \b,
// \f, \v, and every other control character (C0, DEL and C1, whose UTF-8 bytes a terminal may
// take as a command) and every byte that is not part of valid UTF-8 becomes \ooo, its octal
// value. Everything else, spaces included, stays as it is.
std::string terminalText(std::string_view bytes);

}  // namespace glintwave
