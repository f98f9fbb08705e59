#!/usr/bin/python3
"""The manual page, the program's --help in each of its five languages, the README and the
command line's page (docs/command-line.md) say the same things about the command line, and each
language calls the product by one name:
  1. the options: --help and the manual's OPTIONS list the same ones;
  2. the placeholders: --user takes accounts and --remove components, under the same word in the
     manual's synopsis and options, the usage of the README and of the page, and the English
     --help, and under two different words in every language;
  3. the exit statuses: the same numbers in --help, the manual, the README and the page, and
     status 3 for the same causes in each (in English, up to the first parenthesis, colon or
     semicolon);
  4. the codes: the manual's CODES and the page's table hold exactly the codes the program
     gives, and both name exactly the codes that make status 3, as the program decides it;
  5. the product's name: every text of --help, the desktop entry and the AppStream metadata that
     says "audio plug-in" in English says it with one term in each language.

Usage: documentation_test.py PROGRAM SOURCE_DIR
"""
import os
import re
import subprocess
import sys

PROGRAM, SOURCE = sys.argv[1], sys.argv[2]
LANGUAGES = {"en": "C.UTF-8", "de": "de_DE.UTF-8", "fr": "fr_FR.UTF-8", "es": "es_ES.UTF-8",
             "ja": "ja_JP.UTF-8"}
# The one term for the product in each language: the desktop's and the software centre's.
PRODUCT_TERMS = {"de": "Audio-Plug-in", "fr": "plug-in audio", "es": "plug-in de audio",
                 "ja": "オーディオプラグイン"}

failures = []


def fail(case, message):
    failures.append(f"{case}: {message}")
    print(f"FAIL: {case}: {message}", file=sys.stderr)


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as file:
        return file.read()


def words(text):
    return " ".join(text.split())


def up_to_a_stop(text):
    """A sentence up to its first parenthesis, colon or semicolon: the causes, without details."""
    return words(re.split(r"[(:;]", text, maxsplit=1)[0])


def helps():
    texts = {}
    for language, locale in LANGUAGES.items():
        env = {"PATH": "/usr/bin:/bin", "HOME": os.environ["HOME"], "LC_ALL": locale,
               "LANGUAGE": language}
        result = subprocess.run([PROGRAM, "--help"], env=env, capture_output=True, text=True,
                                timeout=60)
        if result.returncode != 0:
            fail(f"--help in {language}", f"exit {result.returncode}: {result.stderr}")
        texts[language] = result.stdout
    return texts


def roff_section(page, name):
    match = re.search(rf"^\.SH {name}\n(.*?)(?=^\.SH )", page, re.M | re.S)
    return match.group(1) if match else ""


def roff_words(line):
    """The words of a line of roff, without its macro, quotes and font escapes."""
    line = re.sub(r"^\.\w+ ?", "", line)
    line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace("\\e", "\\")
    return line.replace('"', "")


def roff_text(lines):
    return words(" ".join(roff_words(line) for line in lines if not line.startswith((".TP",
                                                                                      ".PP"))))


def tagged_paragraphs(section):
    """A section's .TP paragraphs as (tag, text)."""
    paragraphs = []
    for block in re.split(r"^\.TP\n", section, flags=re.M)[1:]:
        lines = block.strip("\n").split("\n")
        paragraphs.append((roff_words(lines[0]), roff_text(lines[1:])))
    return paragraphs


page = read("packaging/glintwave-uninstaller.1")
# The pages that give the command line's usage and its exit statuses: the README in short, the
# command line's own page in full.
pages = {"the README": read("README.md"), "docs/command-line.md": read("docs/command-line.md")}
command_line_page = pages["docs/command-line.md"]
help_texts = helps()
english = help_texts["en"]

# 1. The options.
manual_options = {re.match(r"(--[a-z-]+)", tag).group(1)
                  for tag, _ in tagged_paragraphs(roff_section(page, "OPTIONS"))}
for language, text in help_texts.items():
    options = {option for entry in re.findall(r"^  (--[a-z-]+(?: --[a-z-]+)*)", text, re.M)
               for option in entry.split()}
    if options != manual_options:
        fail(f"options in {language}",
             f"--help has {sorted(options - manual_options)} the manual lacks, the manual "
             f"{sorted(manual_options - options)} --help lacks")


# 2. The placeholders.
def help_placeholders(text):
    """The word each option of --help takes, by option."""
    return dict(re.findall(r"^  (--remove|--user) (\S+)\.\.\.", text, re.M))


manual_placeholders = {
    "--remove": set(re.findall(r"\\-\\-remove\W+(?:\\-\\-all \" \| \" )?\\fI(\w+)\\fR", page)),
    "--user": set(re.findall(r"\\-\\-user \" \" \\fI(\w+)\\fR", page)),
}


def page_placeholders(text):
    """The word each option takes in a page's usage, by option."""
    usage = re.search(r"```sh\n(glintwave-uninstaller --list.*?)```", text, re.S)
    usage = usage.group(1) if usage else ""
    return {"--remove": set(re.findall(r"--remove \(--all \| (\w+)\.\.\.\)", usage)),
            "--user": set(re.findall(r"--user (\w+)\.\.\.", usage))}


placeholders_of_pages = {who: page_placeholders(text) for who, text in pages.items()}
for option in ("--remove", "--user"):
    said = {"the manual": manual_placeholders[option],
            "--help": {help_placeholders(english).get(option)}}
    said.update({who: placeholders[option] for who, placeholders in placeholders_of_pages.items()})
    if any(not words_ for words_ in said.values()):
        fail(f"the placeholder of {option}", "missing in " + ", ".join(
            who for who, words_ in said.items() if not words_))
    if len(set().union(*said.values())) != 1:
        fail(f"the placeholder of {option}", ", ".join(f"{who}: {sorted(map(str, words_))}"
                                                       for who, words_ in said.items()))
for language, text in help_texts.items():
    placeholders = help_placeholders(text)
    if len(placeholders) != 2 or placeholders["--remove"] == placeholders["--user"]:
        fail(f"placeholders in {language}", f"--remove and --user take {placeholders}")

# 3. The exit statuses, and the causes of status 3.
exit_section = roff_section(page, "EXIT STATUS")
manual_statuses = {tag: text for tag, text in tagged_paragraphs(exit_section)}
page_statuses = {
    who: dict(re.findall(r"^\| (\d) \| (.*) \|$",
                         re.search(r"^\| Exit status \| Meaning \|\n(.*?)\n\n", text,
                                   re.M | re.S).group(1), re.M))
    for who, text in pages.items()}
for language, text in help_texts.items():
    listed = re.search(r"\n\n[^\n]*:\n((?:  \d  .*\n(?:     .*\n)*)+)", text)
    statuses = re.findall(r"^  (\d)  ", listed.group(1), re.M) if listed else []
    if statuses != sorted(manual_statuses) or any(statuses != sorted(listed_)
                                                  for listed_ in page_statuses.values()):
        fail(f"exit statuses in {language}", f"--help {statuses}, the manual "
             f"{sorted(manual_statuses)}, " + ", ".join(f"{who} {sorted(listed_)}"
                                                         for who, listed_ in page_statuses.items()))
help_three = re.search(r"^  3  (.*\n(?:     .*\n)*)", english, re.M)
causes = {"--help": up_to_a_stop(help_three.group(1)) if help_three else "",
          "the manual": up_to_a_stop(manual_statuses.get("3", ""))}
causes.update({who: up_to_a_stop(statuses.get("3", "")) for who, statuses in page_statuses.items()})
if len(set(causes.values())) != 1:
    fail("the causes of status 3", "; ".join(f"{who}: \"{text}\"" for who, text in causes.items()))

# 4. The codes, as the program gives them and decides status 3 on them.
report_source = read("src/items/item_status.cpp")
code_function = re.search(r"reasonCode\(ItemStatus::Reason reason\) \{(.*?)\n\}", report_source,
                          re.S).group(1)
code_of = {}
pending = []
for kind, code in re.findall(r"case (\w+):|return \"([a-z-]+)\";", code_function):
    if kind:
        pending.append(kind)
    elif code:
        code_of.update({waiting: code for waiting in pending})
        pending = []
program_codes = set(code_of.values())
refusal_source = read("src/platform/failure_reason.cpp")
refusals = re.search(r"switch \(reason\) \{(.*?)return true;", refusal_source, re.S).group(1)
program_status_three = {code_of[kind] for kind in re.findall(r"case (\w+):", refusals)}

codes_section = roff_section(page, "CODES")
manual_codes, manual_status_three = set(), set()
for tag, text in tagged_paragraphs(codes_section):
    codes = set(re.findall(r"[a-z]+(?:-[a-z]+)+|[a-z]+", tag.replace(",", " ")))
    manual_codes |= codes
    if "the batch never ran as root" in text:
        manual_status_three |= codes
page_code_table = re.search(r"^\| Code \| Meaning \|\n(.*?)\n\n", command_line_page, re.M | re.S)
page_codes = set(re.findall(r"^\| `([a-z-]+)` \| ", page_code_table.group(1), re.M))
page_three_sentence = re.search(r"Status 3 is given when(.*?)\. It is decided", command_line_page,
                                re.S)
page_status_three = set(re.findall(r"`([a-z-]+)`", page_three_sentence.group(1)))
page_status_three.discard("code")
for who, codes in [("the manual", manual_codes), ("docs/command-line.md", page_codes)]:
    if codes != program_codes:
        fail(f"codes in {who}", f"lacks {sorted(program_codes - codes)}, has "
             f"{sorted(codes - program_codes)} the program never gives")
for who, codes in [("the manual", manual_status_three),
                   ("docs/command-line.md", page_status_three)]:
    if codes != program_status_three:
        fail(f"codes of status 3 in {who}", f"lacks {sorted(program_status_three - codes)}, has "
             f"{sorted(codes - program_status_three)} that do not make status 3")


# 5. One term for the product in each language.
def catalogue(language):
    """The gettext catalogue of the desktop entry and the metadata, by message."""
    text = read(f"resources/po/{language}.po")
    pairs = re.findall(r'^msgid ((?:".*"\n)+)msgstr ((?:".*"\n)+)', text, re.M)
    join = lambda lines: "".join(re.findall(r'"(.*)"', lines)).replace('\\"', '"')
    return {join(source): join(translation) for source, translation in pairs}


said_in_english = [line for line in english.splitlines() if "audio plug-in" in line]
if not said_in_english:
    fail("the product's name", "the English --help never says \"audio plug-in\"")
for language, term in PRODUCT_TERMS.items():
    if said_in_english and term not in help_texts[language]:
        fail(f"the product's name in {language}", f"--help does not say \"{term}\"")
    for source, translation in catalogue(language).items():
        if "audio plug-in" in source and term not in translation:
            fail(f"the product's name in {language}",
                 f"the entry or the metadata says \"{translation}\" without \"{term}\"")

if failures:
    sys.exit(1)
print("the manual, --help in five languages, the README and docs/command-line.md agree")
