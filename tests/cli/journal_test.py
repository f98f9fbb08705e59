#!/usr/bin/python3
"""What the real program puts on record and the sizes it tells, run as root inside
run-sandboxed.sh over the user database of accounts/, with a journal socket of the test's own at
/run/systemd/journal/socket: the folder JOURNAL_DIR is bound there, and the test binds a datagram
socket in it and decodes the journal's native protocol itself. Cases: a removal as root for two
accounts (with sudo's variables set), a batch refused before it ran, the privileged helper's own
entries as root (a batch it ran and one it refused), a removal with no journal running, the sizes
of --list and --remove held against `du -s -B1` and `du -h` for a table of trees (a sparse file,
hard links, an unreadable folder), and a real journald read back through journalctl.

Usage: journal_test.py PROGRAM JOURNAL_DIR HELPER DRIVER
  DRIVER is tests/engine/uninstall_driver, which prints the script the program composes.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from journal_socket import JournalSocket  # noqa: E402

PROGRAM, JOURNAL_DIR, HELPER, DRIVER = sys.argv[1:5]
PLAIN_ENV = {"HOME": "/root", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
COMPONENT_ID = "15bdb0c783b640db99480e297f0dc887"
RUN_ID = "ca33de738fdb445c94dbb2851e7f134d"
HOME_NAMES = ["settings", "user-presets", "au-presets"]
IDS = {"alice": 61001, "erin": 61005, "nobody": 65534}
NO_JOURNAL = "No entry was written to the system journal"

failures = []


def check(case, condition, message):
    if not condition:
        failures.append(f"{case}: {message}")
        print(f"FAIL: {case}: {message}", file=sys.stderr)


if os.geteuid() != 0:
    print("skipped: acting as other accounts needs root")
    sys.exit(77)


journal = None


def run(arguments, user=0, env=None, program=PROGRAM):
    """Runs the program to its end, reading the journal's socket meanwhile when the test has one
    open."""
    command = [program, *arguments]
    if user:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, env=env or PLAIN_ENV, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err)
        deadline = time.monotonic() + 120
        while process.poll() is None:
            if time.monotonic() > deadline:
                process.kill()
            if journal:
                journal.receive(0.05)
            else:
                time.sleep(0.05)
        if journal:
            journal.receive(0)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, process.returncode,
                                           out.read().decode("utf-8", "surrogateescape"),
                                           err.read().decode("utf-8", "surrogateescape"))


def one(entry, name):
    values = entry.get(name, [])
    return values[0] if len(values) == 1 else values


def du_bytes(path, user=0):
    """`du -s -B1` of the path, or None when du could not read all of it."""
    command = ["du", "-s", "-B1", "--", path]
    if user:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    result = subprocess.run(command, capture_output=True, text=True)
    return int(result.stdout.split()[0]) if result.returncode == 0 else None


def du_human(path):
    return subprocess.run(["du", "-s", "-h", "--", path], capture_output=True, text=True,
                          check=True).stdout.split()[0]


def paths_for(home):
    listing = run(["--list", "--json"], env={**PLAIN_ENV, "HOME": home})
    return {c["name"]: c["paths"][0] for c in json.loads(listing.stdout)["components"] if c["paths"]}


SYSTEM = {name: path for name, path in paths_for("/root").items() if path.startswith("/Library")}


def fill(path, size=5000):
    os.makedirs(f"{path}/Contents", exist_ok=True)
    with open(f"{path}/Contents/file", "w") as out:
        out.write("x" * size)


def clean():
    subprocess.run(["rm", "-rf", "/home/alice", "/home/erin", "/home/nobody"], check=True)
    subprocess.run(["find", "/Library", "-mindepth", "1", "-maxdepth", "1", "-exec", "rm", "-rf",
                    "{}", "+"], check=True)
    os.chmod("/Library", 0o755)


def set_up_accounts():
    """Every system component; Alice's three home components; Erin's settings alone."""
    clean()
    for index, path in enumerate(SYSTEM.values()):
        fill(path, 1000 + 70000 * index)
    alice = paths_for("/home/alice")
    for name in HOME_NAMES:
        fill(alice[name], 9000)
    fill(paths_for("/home/erin")["settings"], 200000)
    for name in ("alice", "erin"):
        subprocess.run(["chown", "-R", f"{IDS[name]}:{IDS[name]}", f"/home/{name}"], check=True)


journal = JournalSocket(JOURNAL_DIR)

# A removal as root for two accounts, started through sudo: one entry per component acted on,
# each with its account, path, outcome and what it freed, and one for the run; sudo's variables
# are kept apart and escaped.
case = "root for two accounts"
set_up_accounts()
expected = {("system", name): (path, "root", du_bytes(path)) for name, path in SYSTEM.items()}
for account, names in (("alice", HOME_NAMES), ("erin", ["settings"])):
    for name in names:
        path = paths_for(f"/home/{account}")[name]
        expected[(account, name)] = (path, account, du_bytes(path))
journal.take()
result = run(["--remove", "--all", "--yes", "--json", "--user", "alice", "erin"],
             env={**PLAIN_ENV, "SUDO_USER": "ad\x1b]0;min", "SUDO_UID": "1000"})
entries = journal.take()
check(case, result.returncode == 0, f"exit {result.returncode}: {result.stderr}")
check(case, NO_JOURNAL not in result.stderr, result.stderr)
report = json.loads(result.stdout)
components = [e for e in entries if one(e, "MESSAGE_ID") == COMPONENT_ID]
runs = [e for e in entries if one(e, "MESSAGE_ID") == RUN_ID]
seen = {(one(e, "GLINTWAVE_ACCOUNT"), one(e, "GLINTWAVE_COMPONENT")): e for e in components}
check(case, len(components) == len(seen) and set(seen) == set(expected),
      f"entries for {sorted(seen)}, expected {sorted(expected)}")
check(case, len(runs) == 1, f"{len(runs)} run entries")
run_ids = {one(e, "GLINTWAVE_RUN") for e in entries}
check(case, len(run_ids) == 1, f"run ids {run_ids}")
for key, entry in seen.items():
    if key not in expected:
        continue
    path, ran_as, size = expected[key]
    want = {"GLINTWAVE_PATH": path, "GLINTWAVE_OUTCOME": "removed",
            "GLINTWAVE_FREED_BYTES": str(size), "GLINTWAVE_RAN_AS": ran_as,
            "GLINTWAVE_FRONT_END": "command-line", "GLINTWAVE_REQUESTER": "root",
            "GLINTWAVE_REQUESTER_UID": "0", "GLINTWAVE_PROCESS_USER": "root",
            "GLINTWAVE_SUDO_USER": "ad\\033]0;min", "GLINTWAVE_SUDO_UID": "1000",
            "GLINTWAVE_INVOKER_CLAIM": "vouched", "SYSLOG_IDENTIFIER": "glintwave-uninstaller"}
    if key[0] != "system":
        want["GLINTWAVE_ACCOUNT_UID"] = str(IDS[key[0]])
    got = {name: one(entry, name) for name in want}
    check(case, got == want, f"{key}: {got}")
    check(case, "GLINTWAVE_CODE" not in entry, f"{key} has a code")
summary = runs[0] if runs else {}
check(case, one(summary, "GLINTWAVE_FREED_BYTES") == str(report["freed"]) and
      report["freed"] == sum(size for _, _, size in expected.values()),
      f"run entry {summary}, report freed {report['freed']}")
check(case, one(summary, "GLINTWAVE_REMOVED") == str(len(expected)) and
      one(summary, "GLINTWAVE_OUTCOME") == "success", f"run entry {summary}")
# The report tells the same space: each component, each account, the whole run.
freed = {("system", c["name"]): c["freed"] for c in report["components"]}
for account in report["accounts"]:
    for c in account["components"]:
        freed[(account["name"], c["name"])] = c["freed"]
    check(case, account["freed"] == sum(c["freed"] for c in account["components"]),
          f"{account['name']} freed {account['freed']}")
for key, (_, _, size) in expected.items():
    check(case, freed.get(key) == size, f"{key} freed {freed.get(key)}, du said {size}")
check(case, all(value == 0 for key, value in freed.items() if key not in expected),
      f"freed by what was not installed: {freed}")

# A batch refused before it ran: each of its components on record as failed with the refusal's
# code, having freed nothing; nothing for what was not named.
case = "refused batch"
set_up_accounts()
os.chmod("/Library/Application Support", 0o777)
journal.take()
result = run(["--remove", "vst3", "aax", "factory-presets", "--yes", "--json"])
entries = journal.take()
report = json.loads(result.stdout) if result.stdout else {"components": []}
check(case, result.returncode == 3, f"exit {result.returncode}: {result.stderr}")
components = [e for e in entries if one(e, "MESSAGE_ID") == COMPONENT_ID]
got = sorted((one(e, "GLINTWAVE_COMPONENT"), one(e, "GLINTWAVE_OUTCOME"), one(e, "GLINTWAVE_CODE"),
              one(e, "GLINTWAVE_FREED_BYTES"), one(e, "GLINTWAVE_ACCOUNT")) for e in components)
want = sorted((name, "failed", "changeable-place", "0", "system")
              for name in ("vst3", "aax", "factory-presets"))
check(case, got == want, f"entries {got}")
runs = [e for e in entries if one(e, "MESSAGE_ID") == RUN_ID]
check(case, len(runs) == 1 and one(runs[0], "GLINTWAVE_OUTCOME") == "failure" and
      one(runs[0], "GLINTWAVE_FAILED") == "3", f"run entries {runs}")
check(case, report.get("freed") == 0 and all(c["freed"] == 0 for c in report["components"]),
      f"report {report}")
os.chmod("/Library/Application Support", 0o755)

# The privileged helper, as pkexec starts it: what root saw after the batch, on record under the
# same message IDs, and a batch it refused, each component with the refusal's code.
case = "privileged helper"
script = subprocess.run([DRIVER, "--admin-script"], capture_output=True, text=True,
                        check=True).stdout.rstrip("\n")
helper_env = {"PATH": "/usr/bin:/bin", "PKEXEC_UID": "1000"}
for refused in (False, True):
    set_up_accounts()
    before = {name: du_bytes(path) for name, path in SYSTEM.items()}
    if refused:
        os.chmod("/Library/Application Support", 0o777)
    journal.take()
    result = run([script], env=helper_env, program=HELPER)
    entries = journal.take()
    os.chmod("/Library/Application Support", 0o755)
    components = [e for e in entries if one(e, "MESSAGE_ID") == COMPONENT_ID]
    got = sorted((one(e, "GLINTWAVE_COMPONENT"), one(e, "GLINTWAVE_OUTCOME"),
                  one(e, "GLINTWAVE_CODE"), one(e, "GLINTWAVE_FREED_BYTES"),
                  one(e, "GLINTWAVE_FRONT_END"), one(e, "GLINTWAVE_RAN_AS"),
                  one(e, "GLINTWAVE_PKEXEC_UID"), one(e, "GLINTWAVE_INVOKER_CLAIM"))
                 for e in components)
    want = sorted((name, "failed" if refused else "removed",
                   "changeable-place" if refused else [], "0" if refused else str(before[name]),
                   "privileged-helper", "root", "1000", "vouched") for name in SYSTEM)
    check(f"{case}, refused={refused}", got == want, f"exit {result.returncode}: entries {got}")
    runs = [e for e in entries if one(e, "MESSAGE_ID") == RUN_ID]
    check(f"{case}, refused={refused}", len(runs) == 1 and
          one(runs[0], "GLINTWAVE_OUTCOME") == ("failure" if refused else "success"),
          f"run entries {runs}")

# No journal running: the same removal, and one sentence on standard error.
case = "no journal"
journal.close()
journal = None
set_up_accounts()
result = run(["--remove", "vst3", "au", "--yes", "--json"])
report = json.loads(result.stdout)
statuses = {c["name"]: c["status"] for c in report["components"]}
check(case, result.returncode == 0 and statuses["vst3"] == "removed" and
      statuses["au"] == "removed", f"exit {result.returncode}: {statuses}")
check(case, result.stderr.count(NO_JOURNAL) == 1, result.stderr)
journal = JournalSocket(JOURNAL_DIR)

# Sizes: the listing and the removal tell what du counts, for a table of trees.
case = "sizes"
clean()
trees = {}


def sparse(path):
    fill(path, 10)
    with open(f"{path}/Contents/sparse", "wb") as out:
        out.truncate(64 << 20)
        out.seek((64 << 20) - 3)
        out.write(b"end")


def hard_links(path):
    fill(path, 300000)
    os.link(f"{path}/Contents/file", f"{path}/second")
    os.link(f"{path}/Contents/file", f"{path}/Contents/third")


def linked_from_outside(path):
    fill(path, 40000)
    os.link(f"{path}/Contents/file", "/Library/outside")


for name, build in (("vst3", sparse), ("au", hard_links), ("aax", linked_from_outside)):
    build(SYSTEM[name])
    trees[name] = SYSTEM[name]
result = run(["--list", "--json"])
listing = {c["name"]: c for c in json.loads(result.stdout)["components"]}
for name, path in trees.items():
    check(case, listing[name]["size"] == du_bytes(path), f"{name}: size {listing[name]['size']}")
    check(case, listing[name]["freed"] is None, f"{name}: freed in a listing")
check(case, listing["factory-presets"]["size"] is None, "a missing component has a size")
check(case, json.loads(result.stdout)["freed"] is None, "a listing freed something")
text = {line.split()[0]: line.split() for line in run(["--list"]).stdout.splitlines()}
for name, path in trees.items():
    check(case, text[name][3] == du_human(path), f"{name}: {text[name]}, du -h {du_human(path)}")
check(case, text["factory-presets"][3] == "-", f"missing: {text['factory-presets']}")
before = {name: du_bytes(path) for name, path in trees.items()}
result = run(["--remove", "vst3", "au", "aax", "--yes", "--json"])
removed = json.loads(result.stdout)
freed = {c["name"]: c["freed"] for c in removed["components"]}
check(case, all(freed[name] == before[name] for name in trees), f"freed {freed}, du {before}")
check(case, removed["freed"] == sum(before.values()), f"total {removed['freed']}")

# An unreadable folder, for an ordinary user: no size, never a part of one; its removal fails,
# and what it freed is not known.
case = "unreadable folder"
home = "/home/nobody"
settings = paths_for(home)["settings"]
fill(settings, 50000)
os.makedirs(f"{settings}/locked/inside")
subprocess.run(["chown", "-R", "65534:65534", home], check=True)
os.chmod(f"{settings}/locked", 0)
env = {**PLAIN_ENV, "HOME": home}
check(case, du_bytes(settings, user=IDS["nobody"]) is None, "du read the locked folder")
listing = {c["name"]: c for c in json.loads(run(["--list", "--json"], IDS["nobody"], env).stdout)
           ["components"]}
check(case, listing["settings"]["found"] is True and listing["settings"]["size"] is None,
      f"settings: {listing['settings']}")
text = {line.split()[0]: line.split() for line in run(["--list"], IDS["nobody"], env)
        .stdout.splitlines()}
check(case, text["settings"][3] == "unknown", f"text: {text['settings']}")
journal.take()
result = run(["--remove", "settings", "--yes", "--json"], IDS["nobody"], env)
entries = journal.take()
report = json.loads(result.stdout)
line = next(c for c in report["components"] if c["name"] == "settings")
check(case, line["status"] == "failed" and line["freed"] is None and report["freed"] is None,
      f"exit {result.returncode}: {line}, total {report['freed']}")
components = [e for e in entries if one(e, "MESSAGE_ID") == COMPONENT_ID]
check(case, len(components) == 1 and one(components[0], "GLINTWAVE_OUTCOME") == "failed" and
      "GLINTWAVE_FREED_BYTES" not in components[0] and
      one(components[0], "GLINTWAVE_ACCOUNT") == "nobody" and
      one(components[0], "GLINTWAVE_RAN_AS_UID") == "65534", f"entries {components}")
os.chmod(f"{settings}/locked", 0o755)

journal.close()
journal = None

# Through journalctl, with a real journald of the sandbox's own on the same socket: the entries
# of one removal are stored and read back by their message IDs.
case = "journalctl"
JOURNALD = "/lib/systemd/systemd-journald"
if os.path.exists(JOURNALD):
    storage = "/run/log/journal"
    journald = subprocess.Popen([JOURNALD], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    try:
        socket_path = os.path.join(JOURNAL_DIR, "socket")
        deadline = time.monotonic() + 30
        while not os.path.exists(socket_path) and time.monotonic() < deadline:
            time.sleep(0.1)
        set_up_accounts()
        before = {name: du_bytes(path) for name, path in SYSTEM.items()}
        result = run(["--remove", "vst3", "au", "--yes", "--json"])
        check(case, result.returncode == 0 and NO_JOURNAL not in result.stderr,
              f"exit {result.returncode}: {result.stderr}")

        def read_back(message_id):
            output = subprocess.run(["journalctl", "-D", storage, "-o", "json", "--no-pager",
                                     f"MESSAGE_ID={message_id}"], capture_output=True, text=True,
                                    timeout=60).stdout
            return [json.loads(line) for line in output.splitlines() if line]

        stored = []
        while len(stored) < 2 and time.monotonic() < deadline:
            stored = read_back(COMPONENT_ID)
            time.sleep(0.1)
        got = sorted((e.get("GLINTWAVE_COMPONENT"), e.get("GLINTWAVE_OUTCOME"),
                      e.get("GLINTWAVE_FREED_BYTES"), e.get("_UID")) for e in stored)
        want = sorted((name, "removed", str(before[name]), "0") for name in ("vst3", "au"))
        check(case, got == want, f"stored {got}")
        runs = read_back(RUN_ID)
        check(case, len(runs) == 1 and runs[0].get("GLINTWAVE_REMOVED") == "2" and
              runs[0].get("GLINTWAVE_RUN") == stored[0].get("GLINTWAVE_RUN") if stored else False,
              f"runs {runs}")
    finally:
        journald.terminate()
        journald.wait(timeout=30)
        # What journald left in the folder, which outlives the sandbox.
        for name in os.listdir(JOURNAL_DIR):
            os.unlink(os.path.join(JOURNAL_DIR, name))
else:
    print(f"{case}: skipped, {JOURNALD} is not installed")

clean()
if failures:
    print(f"{len(failures)} failure(s)", file=sys.stderr)
    sys.exit(1)
print("every case passed")
