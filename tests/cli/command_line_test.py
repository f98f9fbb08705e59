#!/usr/bin/python3
"""The real program's command line, run inside run-sandboxed.sh with the stand-in pkexec of
tests/platform/fake-pkexec.sh in place of the real one: every option, every exit status and outcome
word, the JSON report held against its schema, the refusal without a terminal, the prompt answered
on a pseudo-terminal, and the disk before and after each run.

Usage: command_line_test.py PROGRAM
"""
import json
import os
import stat
import subprocess
import re
import sys
import unicodedata

import pexpect

PROGRAM = sys.argv[1]
HOME = os.environ["HOME"]
USER = 65534  # an ordinary user, for whom the system-wide batch goes through pkexec
NAMES = ["vst3", "au", "aax", "factory-presets", "settings", "user-presets", "au-presets"]
SYSTEM = NAMES[:4]
KEYS = ["name", "title", "paths", "system", "found", "selected", "status", "reason", "code",
        "size", "freed"]
STATUS_WORDS = {"removed", "skipped", "failed", "not-installed", "found", "missing",
                "unexaminable"}
PLAIN_ENV = {"HOME": HOME, "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}

failures = []


def fail(case, message):
    failures.append(f"{case}: {message}")
    print(f"FAIL: {case}: {message}", file=sys.stderr)


def run(arguments, user=0, env=None, stdin=subprocess.DEVNULL, text=True):
    command = [PROGRAM, *arguments]
    if user:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    return subprocess.run(command, env=env or PLAIN_ENV, stdin=stdin, capture_output=True,
                          text=text, timeout=60)


# The stand-in pkexec's answer and its record of calls.
os.makedirs("/tmp/pkexec", exist_ok=True)
os.chmod("/tmp/pkexec", 0o777)

# The catalog as the program itself lists it, so no path is restated here.
listing = json.loads(run(["--list", "--json"]).stdout)
PATHS = {component["name"]: component["paths"][0] for component in listing["components"]}


def empty_machine():
    for top in ("/Library", HOME):
        subprocess.run(["find", top, "-mindepth", "1", "-maxdepth", "1", "-exec", "rm", "-rf",
                        "{}", "+"], check=True)


def install(names, owner=0):
    empty_machine()
    for name in names:
        os.makedirs(f"{PATHS[name]}/Contents")
        with open(f"{PATHS[name]}/Contents/file", "w") as out:
            out.write("data\n")
        with open(f"{PATHS[name]}/.DS_Store", "w") as out:
            out.write("finder\n")
    subprocess.run(["chown", "-R", f"{owner}:{owner}", "/Library", HOME], check=True)


def snapshot():
    """Every entry below /Library and the home folder: kind, mode, size, modification time and,
    for files, the bytes."""
    entries = {}
    for top in ("/Library", HOME):
        for folder, dirs, files in os.walk(top):
            for name in dirs + files:
                path = os.path.join(folder, name)
                info = os.lstat(path)
                content = open(path, "rb").read() if stat.S_ISREG(info.st_mode) else None
                entries[path] = (info.st_mode, info.st_size, info.st_mtime_ns, content)
    return entries


def check_schema(case, report, expect_names=NAMES):
    if set(report) != {"version", "components", "freed"} or report["version"] != 1:
        return fail(case, f"the report's top level is {sorted(report)}")
    names = [component.get("name") for component in report["components"]]
    if names != expect_names:
        fail(case, f"the components are {names}")
    for component in report["components"]:
        if list(component) != KEYS:
            fail(case, f"{component.get('name')} has the keys {list(component)}")
            continue
        unexaminable = component["status"] == "unexaminable"
        # Whether an unexaminable component is installed is not known: "found" is null.
        types = [str, str, list, bool, type(None) if unexaminable else bool, bool, str]
        if not all(isinstance(component[key], kind) for key, kind in zip(KEYS, types)):
            fail(case, f"{component['name']} has a value of the wrong type: {component}")
        if component["status"] not in STATUS_WORDS:
            fail(case, f"{component['name']} has the status {component['status']!r}")
        failed = component["status"] in ("failed", "unexaminable")
        if failed != isinstance(component["reason"], str) or (not failed and component["reason"]
                                                                is not None):
            fail(case, f"{component['name']} has the reason {component['reason']!r}")
        if failed != isinstance(component["code"], str) or (not failed and component["code"]
                                                              is not None):
            fail(case, f"{component['name']} has the code {component['code']!r}")
        if component["system"] != (component["name"] in SYSTEM):
            fail(case, f"{component['name']} says system={component['system']}")
        # A size only for what is installed; what was freed only once removed, and 0 for what
        # was not removed at all.
        if component["size"] is not None and (not isinstance(component["size"], int) or
                                              component["found"] is not True):
            fail(case, f"{component['name']} has the size {component['size']!r}")
        listing = component["status"] in ("found", "missing")
        untouched = component["status"] in ("skipped", "not-installed")
        if (listing and component["freed"] is not None) or (untouched and component["freed"] != 0) \
                or (component["status"] == "removed" and not isinstance(component["freed"], int)):
            fail(case, f"{component['name']} has freed {component['freed']!r}")
    parts = [component["freed"] for component in report["components"]]
    if report["freed"] != (None if None in parts else sum(parts)):
        fail(case, f"the run freed {report['freed']!r} of {parts}")


def statuses_of(report):
    return {component["name"]: component["status"] for component in report["components"]}


def outcome(removed=(), failed=(), installed=NAMES):
    """The status of each component after a run: removed, failed, skipped (installed but not
    chosen) or not-installed."""
    words = {}
    for name in NAMES:
        if name in removed:
            words[name] = "removed"
        elif name in failed:
            words[name] = "failed"
        else:
            words[name] = "skipped" if name in installed else "not-installed"
    return words


def probe(installed):
    return {name: "found" if name in installed else "missing" for name in NAMES}


everything = NAMES
# One case a row: what is installed, by whom the program runs, what pkexec answers, the
# arguments, the exit status, each component's status, and whether the disk may change.
CASES = [
    ("list everything", everything, 0, None, ["--list", "--json"], 0, probe(everything), False),
    ("list nothing", [], 0, None, ["--list", "--json"], 0, probe([]), False),
    ("dry run", everything, 0, None, ["--remove", "--all", "--dry-run", "--json"], 0,
     probe(everything), False),
    ("remove all", everything, 0, None, ["--remove", "--all", "--yes", "--json"], 0,
     outcome(removed=everything), True),
    ("remove two by name", everything, 0, None,
     ["--remove", "settings", "vst3", "--yes", "--json"], 0,
     outcome(removed=["vst3", "settings"]), True),
    ("remove one not installed", ["au"], 0, None, ["--remove", "vst3", "--yes", "--json"], 0,
     outcome(installed=["au"]), False),
    # Nothing to remove: nothing to confirm either, so no terminal is needed.
    ("nothing installed", [], 0, None, ["--remove", "--all", "--json"], 0, outcome(installed=[]),
     False),
    ("no terminal to confirm on", everything, 0, None, ["--remove", "--all", "--json"], 2, None,
     False),
    ("unknown name", everything, 0, None, ["--remove", "vst3", "vst2", "--yes"], 2, None, False),
    ("list and remove", everything, 0, None, ["--list", "--remove", "--all"], 2, None, False),
    ("as a user, authorised", everything, USER, "run", ["--remove", "--all", "--yes", "--json"],
     0, outcome(removed=everything), True),
    ("as a user, prompt dismissed", everything, USER, "dismiss",
     ["--remove", "--all", "--yes", "--json"], 3,
     outcome(removed=NAMES[4:], failed=SYSTEM), True),
    ("as a user, not authorised", everything, USER, "not-authorized",
     ["--remove", "--all", "--yes", "--json"], 3,
     outcome(removed=NAMES[4:], failed=SYSTEM), True),
    # The folder above the AAX plug-in may not be changed: the privileged script fails on it.
    ("as a user, the script fails", ["aax", "settings"], USER, "run",
     ["--remove", "--all", "--yes", "--json"], 1,
     outcome(removed=["settings"], failed=["aax"], installed=["aax", "settings"]), True),
]
LOCKED = {"as a user, the script fails": "aax"}
# The codes of the failed components, where a case names them.
CODES = {
    "as a user, prompt dismissed": {name: "authorisation-cancelled" for name in SYSTEM},
    "as a user, not authorised": {name: "authorisation-failed" for name in SYSTEM},
    "as a user, the script fails": {"aax": "script-failed"},
}

for case, installed, user, pkexec_mode, arguments, status, expected, may_touch in CASES:
    install(installed, owner=user)
    if pkexec_mode:
        with open("/tmp/pkexec/mode", "w") as out:
            out.write(pkexec_mode)
    locked = os.path.dirname(PATHS[LOCKED[case]]) if case in LOCKED else None
    if locked:
        os.chmod(locked, 0o555)
    before = snapshot()
    result = run(arguments, user=user)
    if locked:
        os.chmod(locked, 0o755)
    if result.returncode != status:
        fail(case, f"exit {result.returncode}, not {status}; stderr: {result.stderr}")
    if not may_touch and snapshot() != before:
        fail(case, "the disk changed")
    if expected is None:
        if result.stdout:
            fail(case, f"something on standard output: {result.stdout!r}")
        if not result.stderr.strip():
            fail(case, "no message on standard error")
        continue
    try:
        report = json.loads(result.stdout)
    except json.JSONDecodeError as error:
        fail(case, f"standard output is not one JSON object ({error}): {result.stdout!r}")
        continue
    check_schema(case, report)
    if statuses_of(report) != expected:
        fail(case, f"the statuses were {statuses_of(report)}, not {expected}")
    selected = [c["name"] for c in report["components"] if c["selected"]]
    for component in report["components"]:
        if component["status"] == "removed" and os.path.lexists(component["paths"][0]):
            fail(case, f"{component['name']} is reported removed but still there")
        if component["status"] == "failed" and not os.path.lexists(component["paths"][0]):
            fail(case, f"{component['name']} is reported failed but is gone")
    if "--list" in arguments and selected:
        fail(case, f"a listing selected {selected}")
    codes = {c["name"]: c["code"] for c in report["components"] if c["status"] == "failed"}
    if case in CODES and codes != CODES[case]:
        fail(case, f"the codes were {codes}")
    # A failing command's reason is the first line of its own words.
    if case in LOCKED:
        reason = next(c["reason"] for c in report["components"] if c["name"] == LOCKED[case])
        if not reason.startswith("/bin/rm: cannot remove '") or "\n" in reason:
            fail(case, f"the reason was {reason!r}")

# The reasons of a refused batch, and /Library untouched by it.
install(everything, owner=USER)
with open("/tmp/pkexec/mode", "w") as out:
    out.write("dismiss")
system_before = {path: entry for path, entry in snapshot().items() if path.startswith("/Library")}
report = json.loads(run(["--remove", "--all", "--yes", "--json"], user=USER).stdout)
reasons = {c["name"]: c["reason"] for c in report["components"] if c["status"] == "failed"}
if reasons != {name: "Authorization cancelled" for name in SYSTEM}:
    fail("dismissed reasons", f"{reasons}")
codes = {c["name"]: c["code"] for c in report["components"] if c["status"] == "failed"}
if codes != {name: "authorisation-cancelled" for name in SYSTEM}:
    fail("dismissed codes", f"{codes}")
system_after = {path: entry for path, entry in snapshot().items() if path.startswith("/Library")}
if system_after != system_before:
    fail("dismissed reasons", "/Library changed")

# A user-level removal that fails: the settings' folder may not be changed by the user.
install(["settings"], owner=USER)
parent = os.path.dirname(PATHS["settings"])
os.chmod(parent, 0o555)
result = run(["--remove", "settings", "--yes"], user=USER)
os.chmod(parent, 0o755)
lines = {line.split()[0]: line.split()[1] for line in result.stdout.splitlines()
         if line and not line.startswith(" ")}
reason_lines = [line.strip() for line in result.stdout.splitlines() if line.startswith(" ")]
if result.returncode != 1 or lines.get("settings") != "failed" or not reason_lines:
    fail("user-level failure, as text", f"exit {result.returncode}:\n{result.stdout}")
elif "Permission denied" not in reason_lines[0]:
    fail("user-level failure, as text", f"the reason was {reason_lines[0]!r}")

# Every outcome word in the text report, one run.
install(["vst3", "au", "settings"])
result = run(["--remove", "vst3", "user-presets", "--yes"])
*rows, total = result.stdout.splitlines() or [""]
words = {line.split()[0]: line.split()[1] for line in rows}
if words != outcome(removed=["vst3"], installed=["vst3", "au", "settings"]):
    fail("text report", f"exit {result.returncode}:\n{result.stdout}")
# The last line tells what the run freed: what vst3, the one component removed, freed.
elif total != f"freed in total: {rows[0].split()[3]}":
    fail("text report", f"the total line is {total!r}")

# The listing as text: name, found or missing, system or user, title, path; one line each.
install(["aax"])
result = run(["--list"])
rows = [line.split(None, 3) for line in result.stdout.splitlines()]
if [row[0] for row in rows] != NAMES or rows[2][1:3] != ["found", "system"] or \
        rows[4][1:3] != ["missing", "user"] or not rows[2][3].endswith(PATHS["aax"]):
    fail("text listing", result.stdout)

# A dry run names what would go and leaves every byte where it was.
install(everything)
before = snapshot()
result = run(["--remove", "--all", "--dry-run"])
if result.returncode != 0 or [line.split()[0] for line in result.stdout.splitlines()] != NAMES:
    fail("dry run as text", f"exit {result.returncode}:\n{result.stdout}")
if snapshot() != before:
    fail("dry run as text", "the disk changed")

# Help and version need no display and speak the user's language; without an option and a
# display the program says what to do instead of aborting.
for case, arguments, env, status, stream, text in [
    ("help", ["--help"], PLAIN_ENV, 0, "stdout", "--remove (--all | NAME...)"),
    ("help in German", ["--help"], {**PLAIN_ENV, "LC_ALL": "de_DE.UTF-8", "LANGUAGE": "de"}, 0,
     "stdout", "Aufruf: glintwave-uninstaller"),
    ("version", ["--version"], PLAIN_ENV, 0, "stdout", "glintwave-uninstaller 1.0.0"),
    ("no display", [], PLAIN_ENV, 2, "stderr",
     "No display found. Run glintwave-uninstaller --help to remove from a terminal."),
    ("no display, in French", [], {**PLAIN_ENV, "LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "fr"}, 2,
     "stderr", "Aucun affichage trouvé."),
]:
    result = run(arguments, env=env)
    if result.returncode != status or text not in getattr(result, stream):
        fail(case, f"exit {result.returncode}; stdout {result.stdout!r}; stderr {result.stderr!r}")

# A mistyped option is named, in the user's language, and ends with status 2 before any window
# is opened: without a display, and with one (a display that no server answers: the program never
# reaches for it).
for language, locale, words in [("en", "C.UTF-8", "Unknown option"),
                                 ("de", "de_DE.UTF-8", "Unbekannte Option"),
                                 ("fr", "fr_FR.UTF-8", "Option inconnue"),
                                 ("es", "es_ES.UTF-8", "Opción desconocida"),
                                 ("ja", "ja_JP.UTF-8", "不明なオプション")]:
    for typo in ["--lsit", "-x"]:
        for display in [{}, {"DISPLAY": ":77"}]:
            case = f"{typo} in {language}, {'with' if display else 'without'} a display"
            env = {**PLAIN_ENV, "LC_ALL": locale, "LANGUAGE": language, **display}
            result = run([typo], env=env)
            if result.returncode != 2 or words not in result.stderr or typo not in result.stderr \
                    or "--help" not in result.stderr:
                fail(case, f"exit {result.returncode}; stderr {result.stderr!r}")

# The help names every option and fits an 80-column terminal in every language, counting a wide
# character as two columns; each list in it (the options, the exit statuses) starts its
# descriptions, and their continuation lines, in one column.
def columns(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def help_faults(text):
    faults = [f"{columns(line)} columns: {line}" for line in text.splitlines() if columns(line) > 80]
    for paragraph in text.split("\n\n"):
        starts = {}
        for line in paragraph.splitlines():
            entry = re.match(r"(  \S+(?: \S+)*  +)\S", line)
            continued = re.match(r"( {3,})\S", line)
            if entry or continued:
                starts.setdefault(columns((entry or continued).group(1)), line)
        if len(starts) > 1:
            faults.append("descriptions start in columns " + ", ".join(
                f"{column} ({line.strip()[:24]}…)" for column, line in sorted(starts.items())))
    return faults


for language, locale in [("en", "C.UTF-8"), ("de", "de_DE.UTF-8"), ("fr", "fr_FR.UTF-8"),
                         ("es", "es_ES.UTF-8"), ("ja", "ja_JP.UTF-8")]:
    result = run(["--help"], env={**PLAIN_ENV, "LC_ALL": locale, "LANGUAGE": language})
    options = re.findall(r"^  (--[a-z-]+)", result.stdout, re.M)
    if result.returncode != 0 or not {"--list", "--all-users", "--user", "--version"} <= set(options):
        fail(f"help in {language}", f"exit {result.returncode}, options {options}")
    for fault in help_faults(result.stdout):
        fail(f"help in {language}", fault)

# The question on a terminal, answered as a person would.
for case, answer, status, gone in [
    ("answered yes", "y", 0, True),
    ("answered no", "n", 2, False),
    ("answered with Enter", "", 2, False),
    ("answered with end of input", None, 2, False),
]:
    install(["vst3", "settings"])
    before = snapshot()
    child = pexpect.spawn(PROGRAM, ["--remove", "--all"], env=PLAIN_ENV, encoding="utf-8",
                          timeout=30)
    try:
        child.expect_exact("These components will be removed:")
        child.expect_exact("Remove these 2 components? [y/N] ")
        if answer is None:
            child.sendeof()
        else:
            child.sendline(answer)
        child.expect(pexpect.EOF)
    except pexpect.ExceptionPexpect as error:
        fail(case, f"the terminal showed {child.before!r} ({type(error).__name__})")
    child.close()
    if child.exitstatus != status:
        fail(case, f"exit {child.exitstatus}, not {status}; the terminal showed {child.before!r}")
    left = any(os.path.lexists(PATHS[name]) for name in ("vst3", "settings"))
    if gone == left:
        fail(case, "the components are " + ("still there" if left else "gone"))
    if not gone and snapshot() != before:
        fail(case, "the disk changed")


# Components that cannot be examined: a vendor folder that only root's group may enter, seen by an
# ordinary user, and a plug-in that is a loop of links. Each is reported as such, with its
# reason, in text and in JSON, and the command ends with status 1; never "missing" or
# "not-installed".
def lock_vendor_folder():
    os.chmod(os.path.dirname(PATHS["aax"]), 0o750)


def loop_of_links():
    """The plug-in behind 41 links, one more than a lookup follows."""
    subprocess.run(["rm", "-rf", PATHS["vst3"]], check=True)
    os.rename(os.path.dirname(PATHS["vst3"]), "/Library/elsewhere")
    os.makedirs(os.path.dirname(PATHS["vst3"]))
    chain = [PATHS["vst3"]] + [f"/Library/elsewhere/link{index}" for index in range(1, 41)]
    for link, target in zip(chain, chain[1:] + ["/Library/elsewhere"]):
        os.symlink(target, link)


for case, make, name, user, arguments, reason in [
    ("a vendor folder a user may not enter, listed", lock_vendor_folder, "aax", USER,
     ["--list", "--json"], "Permission denied"),
    ("a vendor folder a user may not enter, removed by name", lock_vendor_folder, "aax", USER,
     ["--remove", "aax", "--yes", "--json"], "Permission denied"),
    ("a vendor folder a user may not enter, a dry run", lock_vendor_folder, "aax", USER,
     ["--remove", "--all", "--dry-run", "--json"], "Permission denied"),
    ("a loop of links, removed by root", loop_of_links, "vst3", 0,
     ["--remove", "--all", "--yes", "--json"], "Too many levels of symbolic links"),
]:
    install(everything)
    make()
    before = snapshot()
    with open("/tmp/pkexec/mode", "w") as out:
        out.write("dismiss")
    result = run(arguments, user=user)
    if result.returncode != 1:
        fail(case, f"exit {result.returncode}, not 1; stderr: {result.stderr}")
    try:
        report = json.loads(result.stdout)
    except json.JSONDecodeError as error:
        fail(case, f"standard output is not one JSON object ({error}): {result.stdout!r}")
        continue
    check_schema(case, report)
    component = next(c for c in report["components"] if c["name"] == name)
    if component["status"] != "unexaminable" or component["found"] is not None or \
            reason not in (component["reason"] or "") or component["selected"]:
        fail(case, f"{name} is reported as {component}")
    if "--remove" in arguments and "--dry-run" not in arguments and user == 0:
        # Every other component went as usual.
        others = {c["name"]: c["status"] for c in report["components"] if c["name"] != name}
        if set(others.values()) != {"removed"}:
            fail(case, f"the others are {others}")
    elif snapshot() != before:
        fail(case, "the disk changed")
    subprocess.run(["chmod", "-R", "u+rwX,go+rX", "/Library"], check=True)

# The same as text: its own word on its row, and the reason on the next line.
install(["aax"])
lock_vendor_folder()
result = run(["--list"], user=USER)
rows = {line.split()[0]: line.split()[1] for line in result.stdout.splitlines()
        if not line.startswith(" ")}
reasons = [line.strip() for line in result.stdout.splitlines() if line.startswith(" ")]
if result.returncode != 1 or rows.get("aax") != "unexaminable" or \
        not any("Permission denied" in line for line in reasons):
    fail("unexaminable, as text", f"exit {result.returncode}:\n{result.stdout}")
os.chmod(os.path.dirname(PATHS["aax"]), 0o755)

# A report that cannot be written: to a full disk, to a closed standard output, into a pipe whose
# reader has gone. A sentence on standard error says so, and whether the removal ran; status 4.
def closed_output(arguments, user=0):
    return subprocess.run(["sh", "-c", 'exec "$0" "$@" >&-', PROGRAM, *arguments],
                          env=PLAIN_ENV, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, timeout=60)


def into(stdout):
    def run_into(arguments):
        return subprocess.run([PROGRAM, *arguments], env=PLAIN_ENV, stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60)
    return run_into


def gone_reader(arguments):
    reader, writer = os.pipe()
    os.close(reader)
    try:
        return into(writer)(arguments)
    finally:
        os.close(writer)


full_disk = open("/dev/full", "w")
for case, runner, arguments, removed, reason in [
    ("a full disk, a removal", into(full_disk), ["--remove", "--all", "--yes", "--json"], True,
     "No space left on device"),
    ("a full disk, a listing", into(full_disk), ["--list"], False, "No space left on device"),
    ("a closed output, a removal", closed_output, ["--remove", "--all", "--yes", "--json"], True,
     "Bad file descriptor"),
    ("a closed output, help", closed_output, ["--help"], False, "Bad file descriptor"),
    ("a reader gone, a removal", gone_reader, ["--remove", "--all", "--yes"], True,
     "Broken pipe"),
    ("a reader gone, a dry run", gone_reader, ["--remove", "--all", "--dry-run", "--json"], False,
     "Broken pipe"),
]:
    install(everything)
    result = runner(arguments)
    said = result.stderr.strip().splitlines()[-1] if result.stderr.strip() else ""
    if result.returncode != 4:
        fail(case, f"exit {result.returncode}, not 4; stderr: {result.stderr!r}")
    elif f"could not be written to standard output: {reason}." not in said or \
            ("The removal has run" in said) != removed or ("Nothing was removed" in said) == removed:
        fail(case, f"standard error said {result.stderr!r}")
    gone = not any(os.path.lexists(PATHS[name]) for name in NAMES)
    if gone != removed:
        fail(case, "the components are " + ("gone" if gone else "still there"))
full_disk.close()

# Paths that hold bytes which are not UTF-8, or an escape sequence for the terminal: the JSON is
# valid UTF-8, and os.fsencode gives back each path's exact bytes; the text shows the bytes
# escaped (\ooo, \033) and no control character reaches the terminal.
for case, home, shown in [
    ("a home folder named in Latin-1", b"/home/j\xf6rg", b"/home/j\\366rg"),
    ("a home folder with an escape sequence", b"/home/x\x1b[2J\x1b]0;owned\x07",
     b"/home/x\\033[2J\\033]0;owned\\a"),
]:
    os.makedirs(home, exist_ok=True)
    env = {**{key.encode(): value.encode() for key, value in PLAIN_ENV.items()}, b"HOME": home}
    expected = os.fsencode(PATHS["settings"]).replace(os.fsencode(HOME), home, 1)
    os.makedirs(expected)
    listed = subprocess.run([PROGRAM, "--list", "--json"], env=env, capture_output=True,
                            timeout=60)
    try:
        report = json.loads(listed.stdout.decode("utf-8"))
        settings = next(c for c in report["components"] if c["name"] == "settings")
        if os.fsencode(settings["paths"][0]) != expected or settings["status"] != "found":
            fail(case, f"the JSON gives back {os.fsencode(settings['paths'][0])!r}, not "
                       f"{expected!r}")
    except (UnicodeDecodeError, json.JSONDecodeError) as error:
        fail(case, f"the JSON is not valid UTF-8 JSON ({error}): {listed.stdout!r}")
    text = subprocess.run([PROGRAM, "--list"], env=env, capture_output=True, timeout=60).stdout
    row = next((line for line in text.splitlines() if line.startswith(b"settings")), b"")
    controls = [byte for byte in text if byte < 0x20 and byte != 0x0a or byte == 0x7f]
    if expected.replace(home, shown, 1) not in row or controls:
        fail(case, f"the text listing shows {row!r}")
    # The removal of that folder reports it the same way.
    removed = subprocess.run([PROGRAM, "--remove", "settings", "--yes", "--json"], env=env,
                             capture_output=True, timeout=60)
    try:
        report = json.loads(removed.stdout.decode("utf-8"))
        statuses = statuses_of(report)
        if removed.returncode != 0 or statuses["settings"] != "removed" or \
                os.path.lexists(expected):
            fail(case, f"the removal: exit {removed.returncode}, {statuses}")
    except (UnicodeDecodeError, json.JSONDecodeError) as error:
        fail(case, f"the removal's JSON is not valid UTF-8 JSON ({error})")
    subprocess.run(["rm", "-rf", home], check=True)


# Another file system mounted inside a component, or a user's FUSE file system on the way: the
# whole batch is refused before anything runs as root, by the program as root and by its own
# check before it asks pkexec (which is then never asked); exit status 3, and the mounted files
# stay.
def bind_mount_in_presets():
    shared = PATHS["factory-presets"] + "/Shared"
    os.makedirs(shared)
    os.makedirs("/tmp/someones-presets", exist_ok=True)
    with open("/tmp/someones-presets/My.preset", "w") as out:
        out.write("mine\n")
    subprocess.run(["mount", "--bind", "/tmp/someones-presets", shared], check=True)
    return shared, "is the mount point of another file system", \
        lambda: os.path.exists("/tmp/someones-presets/My.preset")


fuse_servers = []


def fuse_mount_on_the_way():
    plugins = os.path.dirname(PATHS["vst3"])
    server = subprocess.Popen(["python3", os.path.join(os.path.dirname(__file__), "..", "support",
                                                       "user_fuse_mount.py"), plugins, "1000",
                               "/tmp/fuse-record"], stdout=subprocess.PIPE, text=True)
    fuse_servers.append(server)
    if server.stdout.readline().strip() != "mounted":
        fail("FUSE", "the FUSE file system could not be mounted")
    def untouched():
        requests = [line.split()[0] for line in open("/tmp/fuse-record")]
        return "init" in requests and "rmdir" not in requests and "unlink" not in requests
    return plugins, "can be changed by other users", untouched


mount_cases = [("a bind mount inside the factory presets", bind_mount_in_presets, 0),
               ("a bind mount inside the factory presets, asked by a user", bind_mount_in_presets,
                USER)]
if os.path.exists("/dev/fuse"):
    mount_cases.append(("a user's FUSE mount on the way", fuse_mount_on_the_way, 0))
else:
    print("no /dev/fuse on this machine: the FUSE mount on the way is not tried", file=sys.stderr)
for case, make, user in mount_cases:
    install(everything, owner=0)
    with open("/tmp/pkexec/mode", "w") as out:
        out.write("run")
    open("/tmp/pkexec/calls", "w").close()
    mount_point, words, kept = make()
    result = run(["--remove", "--all", "--yes", "--json"], user=user)
    subprocess.run(["umount", mount_point], check=True)
    for server in fuse_servers:
        server.wait(timeout=30)
    fuse_servers.clear()
    if result.returncode != 3:
        fail(case, f"exit {result.returncode}, not 3; stderr: {result.stderr}")
    try:
        report = json.loads(result.stdout)
    except json.JSONDecodeError as error:
        fail(case, f"standard output is not one JSON object ({error}): {result.stdout!r}")
        continue
    reasons = {c["name"]: c["reason"] for c in report["components"] if c["system"]}
    expected = f"“{mount_point}” {words}; nothing was removed"
    if reasons != {name: expected for name in SYSTEM}:
        fail(case, f"the reasons were {reasons}")
    if not kept():
        fail(case, "the other file system lost files")
    if not all(os.path.lexists(PATHS[name]) for name in SYSTEM):
        fail(case, "a system component went")
    if open("/tmp/pkexec/calls").read():
        fail(case, "pkexec was asked")
subprocess.run(["rm", "-rf", "/tmp/someones-presets"], check=True)

if failures:
    print(f"{len(failures)} check(s) failed", file=sys.stderr)
    sys.exit(1)
print("command line: all checks passed")
