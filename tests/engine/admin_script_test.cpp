#include "engine/admin_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "items/catalog.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/shell_script_bridge.h"
#include "support/fakes.h"
#include "support/install.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

const std::string kPruneTail =
    "'; [ -d \"$d\" ] && [ -z \"$(ls -A \"$d\" 2>/dev/null | grep -Fvx .DS_Store)\" ] && "
    "{ /bin/rm -f \"$d/.DS_Store\"; /bin/rmdir \"$d\" 2>/dev/null; } ; true";

const std::string kFactoryVendor = "/Library/Application Support/[Korvane] Ulmstead";

class AdminScriptTest : public testing::SandboxedTest {
 protected:
  // The named components of the catalog, in the order given.
  std::vector<std::shared_ptr<RemovalItem>> catalogItems(const std::vector<std::string>& names) {
    const auto items = buildCatalog("/home/tester", PosixFileManager());
    std::vector<std::shared_ptr<RemovalItem>> picked;
    for (const auto& name : names) {
      for (const auto& item : items) {
        if (item->name() == name)
          picked.push_back(item);
      }
    }
    EXPECT_EQ(picked.size(), names.size()) << "a name the catalog does not know";
    return picked;
  }
};

TEST_F(AdminScriptTest, APruneLineEndsInTheFixedShellFragment) {
  const std::string script = adminScript(catalogItems({"factory-presets"}));
  const std::string head = "d='" + kFactoryVendor;
  const std::size_t at = script.find('\n') + 1;
  ASSERT_EQ(script.compare(at, head.size(), head), 0) << script;
  const std::string tail = script.substr(at + head.size());
  EXPECT_EQ(tail.size(), 144u);
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '"'), 10);
  EXPECT_EQ(tail.find('\\'), std::string::npos);
  EXPECT_EQ(tail, kPruneTail);
}

TEST_F(AdminScriptTest, AllFourSystemComponentsGiveTheFiveLineScriptAndSource) {
  const std::string script = adminScript(catalogItems(testing::kSystemComponents));
  const std::string expected =
      "/bin/rm -rf --one-file-system '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'\n"
      "/bin/rm -rf --one-file-system '/Library/Audio/Plug-Ins/Components/Glintwave.component'\n"
      "/bin/rm -rf --one-file-system '/Library/Application "
      "Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'\n"
      "/bin/rm -rf --one-file-system '/Library/Application Support/[Korvane] Ulmstead/Glintwave'\n"
      "d='/Library/Application Support/[Korvane] Ulmstead" +
      kPruneTail;
  EXPECT_EQ(script, expected);

  const std::string source = privilegedSource(script);
  const std::string expectedSource =
      "do shell script \"/bin/rm -rf --one-file-system "
      "'/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'\n"
      "/bin/rm -rf --one-file-system '/Library/Audio/Plug-Ins/Components/Glintwave.component'\n"
      "/bin/rm -rf --one-file-system '/Library/Application "
      "Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'\n"
      "/bin/rm -rf --one-file-system '/Library/Application Support/[Korvane] Ulmstead/Glintwave'\n"
      "d='/Library/Application Support/[Korvane] Ulmstead'; [ -d \\\"$d\\\" ] && "
      "[ -z \\\"$(ls -A \\\"$d\\\" 2>/dev/null | grep -Fvx .DS_Store)\\\" ] && "
      "{ /bin/rm -f \\\"$d/.DS_Store\\\"; /bin/rmdir \\\"$d\\\" 2>/dev/null; } ; true"
      "\" with administrator privileges";
  EXPECT_EQ(source, expectedSource);
}

TEST_F(AdminScriptTest, EachItemsRemovalLinesComeBeforeItsPruneLines) {
  EXPECT_EQ(
      adminScript(catalogItems({"factory-presets"})),
      "/bin/rm -rf --one-file-system '/Library/Application Support/[Korvane] Ulmstead/Glintwave'\n"
      "d='/Library/Application Support/[Korvane] Ulmstead" +
          kPruneTail);
  EXPECT_EQ(adminScript(catalogItems({"vst3", "aax"})),
            "/bin/rm -rf --one-file-system '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'\n"
            "/bin/rm -rf --one-file-system '/Library/Application "
            "Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'");

  const auto item =
      std::make_shared<RemovalItem>(RemovalItem::Definition{.title = "Two paths",
                                                            .detail = "",
                                                            .paths = {"/a", "/b"},
                                                            .pruneParents = {"/p1", "/p2"},
                                                            .requiresAdmin = true,
                                                            .defaultSelected = true},
                                    PosixFileManager());
  EXPECT_EQ(adminScript({item, item}),
            "/bin/rm -rf --one-file-system '/a'\n/bin/rm -rf --one-file-system '/b'\nd='/p1" +
                kPruneTail + "\nd='/p2" + kPruneTail +
                "\n/bin/rm -rf --one-file-system '/a'\n/bin/rm -rf --one-file-system '/b'\nd='/p1" +
                kPruneTail + "\nd='/p2" + kPruneTail);
  EXPECT_EQ(adminScript({}), "");
}

TEST_F(AdminScriptTest, ASingleQuoteInAPathStaysInsideOneShellWord) {
  EXPECT_EQ(shellQuote("/Library/It's here"), "'/Library/It'\\''s here'");
  EXPECT_EQ(shellQuote("$(touch /x) `id` \"q\" \\"), "'$(touch /x) `id` \"q\" \\'");
}

TEST_F(AdminScriptTest, EscapingDoublesBackslashesBeforeEscapingQuotes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\\"", "\\\\\\\""},  // a backslash and a quote become three backslashes and a quote
      {"plain text", "plain text"},
      {"a\\b", "a\\\\b"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"line one\nline two", "line one\nline two"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases)
    EXPECT_EQ(escapeForStringLiteral(text), escaped) << text;
}

TEST_F(AdminScriptTest, TheBridgeParsesBackExactlyTheWrappedScript) {
  std::vector<std::string> texts = {
      "",
      "\\",
      "\"",
      "\\\"",
      "\\\\\"\"",
      "ends with backslash \\",
      "line\nfeeds\r\nand\ttabs",
      std::string("nul\0byte", 8),
      "\xff\xfe invalid utf-8",
      adminScript(catalogItems(testing::kSystemComponents)),
  };
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> length(0, 64);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = "\\\"'\n $";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      text += (i % 2 == 0) ? static_cast<char>(byte(random)) : alphabet[pick(random)];
    }
    texts.push_back(text);
  }
  for (const auto& text : texts) {
    const auto parsed = parsePrivilegedSource(privilegedSource(text));
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, text);
  }
}

TEST_F(AdminScriptTest, TheBridgeRejectsEveryOtherSourceForm) {
  const std::string cases[] = {
      "",
      "do shell script \"ls\"",
      "do shell script \"ls\" with administrator privileges and more",
      "do shell script 'ls' with administrator privileges",
      "tell application \"Finder\" to do shell script \"ls\" with administrator privileges",
      "do shell script \"a\"b\" with administrator privileges",
      "do shell script \"a\\nb\" with administrator privileges",
      "do shell script \"trailing\\\" with administrator privileges",
  };
  for (const auto& source : cases) {
    EXPECT_EQ(parsePrivilegedSource(source), std::nullopt) << source;
  }
}

TEST_F(AdminScriptTest, BridgeReportsMapToOutcomes) {
  // A report of a script that ran and failed, with either key possibly missing.
  const auto report = [](std::optional<long long> number, std::optional<std::string> message,
                         FailureReason kind = FailureReason::scriptFailed) {
    ScriptExecution execution{.compiled = true, .error = std::nullopt};
    execution.error.emplace(ScriptErrorReport{number, std::move(message), kind});
    return execution;
  };
  const RootView view = {{"/Library/a", Presence::absent}, {"/Library/b", Presence::unknown}};
  using enum FailureReason;
  struct Case {
    const char* name;
    ScriptExecution execution;
    AdminResult expected;
  };
  const Case cases[] = {
      {"no report", {true, std::nullopt}, AdminResult::success()},
      {"no script object", {false, std::nullopt}, AdminResult::success()},
      {"no script object, whatever else it says",
       {false, std::nullopt, "words", view},
       AdminResult::success()},
      {"success with words and root's view",
       {true, std::nullopt, "rm: cannot remove", view},
       AdminResult::success("rm: cannot remove", view)},
      {"-128 with a message", report(-128, "User canceled."),
       AdminResult::failed(authorisationCancelled, "User canceled.", -128)},
      {"-128 whatever its kind", report(-128, std::nullopt, noAgent),
       AdminResult::failed(authorisationCancelled, "", -128)},
      {"1 without message", report(1, std::nullopt), AdminResult::failed(scriptFailed, "", 1)},
      {"neither key", report(std::nullopt, std::nullopt), AdminResult::failed(scriptFailed)},
      {"message without number", report(std::nullopt, "rm: busy"),
       AdminResult::failed(scriptFailed, "rm: busy")},
      {"negative number", report(-2700, std::nullopt),
       AdminResult::failed(scriptFailed, "", -2700)},
      {"empty message is a message", report(5, ""), AdminResult::failed(scriptFailed, "", 5)},
      {"the kind travels, not the words", report(127, "Not authorized", authorisationFailed),
       AdminResult::failed(authorisationFailed, "Not authorized", 127)},
      {"a refused place with its folder", report(66, "/Library/Audio", changeablePlace),
       AdminResult::failed(changeablePlace, "/Library/Audio", 66)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(adminResultFrom(c.execution), c.expected) << c.name;

  ScriptExecution failedWithView = report(1, "rm: x");
  failedWithView.rootView = view;
  EXPECT_EQ(adminResultFrom(failedWithView).rootView(), view);
}

TEST_F(AdminScriptTest, RunAdminScriptHandsTheWrappedSourceToTheBridge) {
  testing::FakeBridge bridge;
  bridge.answer = {true, ScriptErrorReport{-128, std::nullopt}};
  EXPECT_EQ(runAdminScript("echo \"hi\"", bridge),
            AdminResult::failed(FailureReason::authorisationCancelled, "", -128));
  EXPECT_EQ(bridge.sources,
            std::vector<std::string>{
                "do shell script \"echo \\\"hi\\\"\" with administrator privileges"});
}

TEST_F(AdminScriptTest, TheAllowedScriptsAreExactlyThoseOfEachSetOfTheCatalogsSystemComponents) {
  const std::vector<std::string> allowed = allowedAdminScripts();
  // What the removal run composes: the privileged items of the real catalog, picked in order.
  std::vector<std::string> composed;
  const std::vector<std::string>& system = testing::kSystemComponents;
  const unsigned subsets = 1u << system.size();
  for (unsigned subset = 1; subset < subsets; ++subset) {
    std::vector<std::string> names;
    for (std::size_t bit = 0; bit < system.size(); ++bit) {
      if (subset & (1u << bit))
        names.push_back(system[bit]);
    }
    const auto picked = catalogItems(names);
    ASSERT_TRUE(
        std::ranges::all_of(picked, [](const auto& item) { return item->requiresAdmin(); }));
    composed.push_back(adminScript(picked));
  }
  EXPECT_EQ(std::set<std::string>(allowed.begin(), allowed.end()),
            std::set<std::string>(composed.begin(), composed.end()));
  EXPECT_EQ(allowed.size(), subsets - 1);
  // No path of the user's own components reaches a privileged script.
  for (const auto& script : allowed)
    EXPECT_EQ(script.find("/home/"), std::string::npos) << script;
}

}  // namespace
}  // namespace glintwave
