#include "engine/report_escaping.h"

#include <gtest/gtest.h>

#include <string>

namespace glintwave {
namespace {

struct EscapeCase {
  const char* name;
  // A std::string, so that it can hold a NUL. That row passes its length of 3, since a plain
  // literal would end after the "a".
  std::string bytes;
  std::string json;
  std::string terminal;
};

// Each case as the JSON literal a reader parses and as the text listing shows it.
const EscapeCase kCases[] = {
    {"plain ASCII with spaces", "/Library/Application Support/Glintwave",
     R"("/Library/Application Support/Glintwave")", "/Library/Application Support/Glintwave"},
    {"valid UTF-8 stays as it is", "/home/j\xc3\xb6rg/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x8e\xb5",
     "\"/home/j\xc3\xb6rg/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x8e\xb5\"",
     "/home/j\xc3\xb6rg/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x8e\xb5"},
    {"a home folder named in Latin-1", "/home/j\xf6rg/.config", R"("/home/j\udcf6rg/.config")",
     R"(/home/j\366rg/.config)"},
    {"quotes and backslashes", "a\"b\\c", R"("a\"b\\c")", R"(a"b\\c)"},
    {"an escape sequence that would clear the terminal", "/tmp/\x1b[2J\x1b]0;owned\x07x",
     R"("/tmp/\u001b[2J\u001b]0;owned\u0007x")", R"(/tmp/\033[2J\033]0;owned\ax)"},
    {"line ends and tabs", "a\nb\tc\rd", R"("a\nb\tc\u000dd")", R"(a\nb\tc\rd)"},
    {"DEL", "a\x7f", "\"a\x7f\"", R"(a\177)"},
    {"a C1 control in UTF-8, which a terminal takes as CSI",
     "a\xc2\x9b"
     "31m",
     "\"a\xc2\x9b"
     "31m\"",
     R"(a\302\23331m)"},
    {"a stray continuation byte", "a\x80z", R"("a\udc80z")", R"(a\200z)"},
    {"a sequence cut short", "a\xe6\x97", R"("a\udce6\udc97")", R"(a\346\227)"},
    {"an overlong slash", "\xc0\xaf", R"("\udcc0\udcaf")", R"(\300\257)"},
    {"a surrogate encoded in UTF-8", "\xed\xa0\x80", R"("\udced\udca0\udc80")", R"(\355\240\200)"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")", R"(\364\220\200\200)"},
    {"a byte of 0xff", "\xff", R"("\udcff")", R"(\377)"},
    {"the NUL byte", std::string("a\0b", 3), R"("a\u0000b")", R"(a\000b)"},
    {"nothing", "", R"("")", ""},
};

// Taking 0xdc00 from such a surrogate gives the byte back. Valid UTF-8 never encodes a surrogate,
// so the two cannot be confused. DEL stays raw, as JSON requires escapes only below 0x20.
TEST(ReportEscapingTest, JsonIsValidUtf8AndKeepsEveryByteRecoverable) {
  for (const auto& c : kCases)
    EXPECT_EQ(jsonString(c.bytes), c.json) << c.name;
}

// Backslashes are doubled here, so a literal one cannot pass for an escape.
TEST(ReportEscapingTest, TheTextListingShowsControlsAndForeignBytesEscaped) {
  for (const auto& c : kCases)
    EXPECT_EQ(terminalText(c.bytes), c.terminal) << c.name;
}

}  // namespace
}  // namespace glintwave
