#!/usr/bin/python3
"""The real program's --all-users and --user, run as root inside run-sandboxed.sh over a user
database of the test's own (accounts/passwd, group and login.defs bound over the system's): which
accounts it takes, what it removes in each home and what it refuses, the JSON of version 2 and the
text blocks, and its refusal to run for anyone but root.

Usage: accounts_test.py PROGRAM
"""
import json
import os
import select
import subprocess
import sys
import time

PROGRAM = sys.argv[1]
PLAIN_ENV = {"HOME": "/root", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
HOME_NAMES = ["settings", "user-presets", "au-presets"]
ACCOUNT_KEYS = ["name", "uid", "home", "status", "reason", "code", "components", "freed"]
CODES = {"examined": None, "refused": "home-refused", "left-out": "no-home"}
IDS = {"root": 0, "alice": 61001, "bob": 61002, "carol": 61003, "erin": 61005}

# Every folder the test fills, and nothing else: never all of /home or /root.
OWNED = ("/Library", "/home/alice", "/home/carol", "/home/erin", "/root/Library", "/root/Documents")

failures = []


def check(case, condition, message):
    if not condition:
        failures.append(f"{case}: {message}")
        print(f"FAIL: {case}: {message}", file=sys.stderr)


def run(arguments, user=0):
    command = [PROGRAM, *arguments]
    if user:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    return subprocess.run(command, env=PLAIN_ENV, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60)


def catalog_paths(home):
    """The home components' paths for `home`, as the program lists them for its own home."""
    listing = subprocess.run([PROGRAM, "--list", "--json"], env={**PLAIN_ENV, "HOME": home},
                             capture_output=True, text=True, check=True).stdout
    return {c["name"]: c["paths"] for c in json.loads(listing)["components"]}


if os.geteuid() != 0:
    print("skipped: acting as other accounts needs root")
    sys.exit(77)

SYSTEM_PATHS = {name: paths for name, paths in catalog_paths("/root").items()
                if paths and paths[0].startswith("/Library")}


def fill(paths):
    for path in paths:
        os.makedirs(f"{path}/Contents", exist_ok=True)
        with open(f"{path}/Contents/file", "w") as out:
            out.write("data\n")
    return paths


def chown_tree(top, uid):
    subprocess.run(["chown", "-R", "--no-dereference", f"{uid}:{uid}", top], check=True)


def home_paths(home):
    return [paths[0] for name, paths in catalog_paths(home).items() if name in HOME_NAMES]


def set_up():
    """System components; Alice's and root's home components; Bob's home a link to a folder in
    Alice's that holds components; Carol's home, with components, owned by Alice; Erin's empty
    home; no home for Dave."""
    # Only what the test makes: the checkout and its build may lie below /home or /root.
    subprocess.run(["rm", "-rf", "/home/alice", "/home/bob", "/home/carol", "/home/erin",
                    "/root/Library", "/root/Documents"], check=True)
    subprocess.run(["find", "/Library", "-mindepth", "1", "-maxdepth", "1", "-exec", "rm", "-rf",
                    "{}", "+"], check=True)
    fill([paths[0] for paths in SYSTEM_PATHS.values()])
    for name in ("alice", "carol", "erin"):
        os.makedirs(f"/home/{name}")
    fill(home_paths("/home/alice"))
    fill(home_paths("/home/alice/shared"))
    fill(home_paths("/home/carol"))
    fill(home_paths("/root"))
    chown_tree("/home/alice", IDS["alice"])
    chown_tree("/home/carol", IDS["alice"])
    chown_tree("/home/erin", IDS["erin"])
    os.symlink("/home/alice/shared", "/home/bob")


def tree(top):
    entries = {}
    for folder, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            entries[path] = (info.st_mode, info.st_uid, info.st_size)
    return entries


def accounts_of(report):
    return {account["name"]: account for account in report["accounts"]}


def statuses(account):
    return {c["name"]: c["status"] for c in account["components"]}


def check_shape(case, report):
    check(case, report.get("version") == 2, f"version {report.get('version')}")
    check(case, [c["name"] for c in report["components"]] == list(SYSTEM_PATHS),
          "the top-level components are the system components")
    for account in report["accounts"]:
        check(case, list(account) == ACCOUNT_KEYS, f"keys of {account['name']}: {list(account)}")
        if account["status"] == "examined":
            check(case, [c["name"] for c in account["components"]] == HOME_NAMES,
                  f"{account['name']}'s components")
            check(case, account["reason"] is None, f"{account['name']} examined with a reason")
        else:
            check(case, account["components"] == [] and account["reason"],
                  f"{account['name']} {account['status']} without a reason or with components")
        if account["status"] in CODES:
            check(case, account["code"] == CODES[account["status"]],
                  f"{account['name']} {account['status']} with code {account['code']}")


LINK_REASON = "The home folder “/home/bob” is a link; nothing of it was touched"
OWNER_REASON = "The home folder “/home/carol” belongs to another user; nothing of it was touched"


def listing_names_every_account_and_says_why():
    case = "list --all-users"
    set_up()
    before = {top: tree(top) for top in OWNED}
    result = run(["--list", "--all-users", "--json"])
    check(case, result.returncode == 1, f"exit {result.returncode} with a refused account")
    report = json.loads(result.stdout)
    check_shape(case, report)
    accounts = accounts_of(report)
    # Root and the ordinary range, in the database's order; daemon and nobody are outside it.
    check(case, list(accounts) == ["root", "alice", "bob", "carol", "dave", "erin"],
          f"accounts {list(accounts)}")
    check(case, [accounts[n]["uid"] for n in accounts] == [0, 61001, 61002, 61003, 61004, 61005],
          "uids")
    check(case, statuses(accounts["alice"]) == dict.fromkeys(HOME_NAMES, "found"), "alice found")
    check(case, statuses(accounts["erin"]) == dict.fromkeys(HOME_NAMES, "missing"), "erin missing")
    check(case, (accounts["bob"]["status"], accounts["bob"]["reason"]) == ("refused", LINK_REASON),
          f"bob: {accounts['bob']}")
    check(case, (accounts["carol"]["status"], accounts["carol"]["reason"])
          == ("refused", OWNER_REASON), f"carol: {accounts['carol']}")
    check(case, (accounts["dave"]["status"], accounts["dave"]["reason"])
          == ("left-out", "The home folder “/home/dave” does not exist"), f"dave: {accounts['dave']}")
    check(case, before == {top: tree(top) for top in before}, "a listing changed the disk")

    text = run(["--list", "--all-users"]).stdout
    for line in ("account alice (uid 61001, /home/alice): examined",
                 "account bob (uid 61002, /home/bob): refused", "  " + LINK_REASON,
                 "account dave (uid 61004, /home/dave): left-out"):
        check(case, line in text.splitlines(), f"no line {line!r} in:\n{text}")


def removal_takes_each_account_as_itself():
    case = "remove --all --all-users"
    set_up()
    kept = {top: tree(top) for top in ("/home/alice/shared", "/home/carol")}
    result = run(["--remove", "--all", "--all-users", "--yes", "--json"])
    check(case, result.returncode == 1, f"exit {result.returncode}: {result.stderr}")
    report = json.loads(result.stdout)
    check_shape(case, report)
    check(case, all(c["status"] == "removed" for c in report["components"]), "system components")
    accounts = accounts_of(report)
    for name in ("root", "alice"):
        check(case, statuses(accounts[name]) == dict.fromkeys(HOME_NAMES, "removed"),
              f"{name}: {statuses(accounts[name])}")
    check(case, statuses(accounts["erin"]) == dict.fromkeys(HOME_NAMES, "not-installed"), "erin")
    for path in [p[0] for p in SYSTEM_PATHS.values()] + home_paths("/home/alice") + \
            home_paths("/root"):
        check(case, not os.path.lexists(path), f"{path} is still there")
    # Bob's link led into Alice's home and Carol's home is Alice's: neither was touched.
    check(case, kept == {top: tree(top) for top in kept}, "another account's files changed")
    check(case, os.path.islink("/home/bob"), "Bob's link went")


def named_accounts_alone():
    case = "remove settings --user alice"
    set_up()
    others = {top: tree(top) for top in ("/Library", "/root/Library", "/root/Documents", "/home/alice/shared",
                                      "/home/carol")}
    result = run(["--remove", "settings", "--user", "alice", "--yes", "--json"])
    check(case, result.returncode == 0, f"exit {result.returncode}: {result.stderr}")
    report = json.loads(result.stdout)
    check_shape(case, report)
    check(case, list(accounts_of(report)) == ["alice"], "only alice")
    check(case, statuses(accounts_of(report)["alice"])
          == {"settings": "removed", "user-presets": "skipped", "au-presets": "skipped"},
          f"alice: {statuses(accounts_of(report)['alice'])}")
    check(case, others == {top: tree(top) for top in others}, "something else changed")


def dry_run_changes_nothing():
    case = "dry run --all-users"
    set_up()
    before = {top: tree(top) for top in OWNED}
    result = run(["--remove", "--all", "--all-users", "--dry-run", "--json"])
    report = json.loads(result.stdout)
    alice = accounts_of(report)["alice"]
    check(case, all(c["selected"] and c["status"] == "found" for c in alice["components"]),
          f"alice: {alice}")
    check(case, before == {top: tree(top) for top in before}, "a dry run changed the disk")


def refusals():
    set_up()
    before = {top: tree(top) for top in OWNED}
    for case, arguments, user, words in [
        ("not root", ["--remove", "--all", "--all-users", "--yes"], 65534, "needs root rights"),
        ("not root, --user", ["--list", "--user", "alice"], 65534, "needs root rights"),
        ("unknown account", ["--remove", "--all", "--user", "alice", "ghost", "--yes"], 0,
         "Unknown account “ghost”"),
        ("no account named", ["--list", "--user"], 0, "--user needs the names of accounts"),
        ("both", ["--list", "--user", "alice", "--all-users"], 0, "cannot be used together"),
    ]:
        result = run(arguments, user)
        check(case, result.returncode == 2, f"exit {result.returncode}")
        check(case, words in result.stderr, f"stderr: {result.stderr!r}")
        check(case, result.stdout == "", f"stdout: {result.stdout!r}")
    check("refusals", before == {top: tree(top) for top in before}, "a refusal changed the disk")


FUSE_SERVER = os.path.join(os.path.dirname(__file__), "..", "support", "user_fuse_mount.py")
FUSE_RECORD = "/tmp/fuse-record"


class UserFuse:
    """A file system of the tests' own that `uid` mounted at `mount_point` and that never answers
    (silent), as the hostile account's own server may do; it goes away at the end of the block."""

    def __init__(self, mount_point, uid):
        self.mount_point, self.uid = mount_point, uid

    def __enter__(self):
        os.makedirs(self.mount_point, exist_ok=True)
        open(FUSE_RECORD, "w").close()
        self.server = subprocess.Popen(["python3", FUSE_SERVER, self.mount_point, str(self.uid),
                                        FUSE_RECORD, "silent"], stdout=subprocess.PIPE, text=True)
        if self.server.stdout.readline().strip() != "mounted":
            raise RuntimeError(f"the FUSE file system could not be mounted on {self.mount_point}")
        return self

    def requests(self):
        """The requests that processes sent it, each as (request, uid): the kernel's own (its
        start, an interrupt for a process that got a signal, forgetting a name) left out."""
        lines = [line.split() for line in open(FUSE_RECORD)]
        return [(line[0], int(line[1].removeprefix("uid="))) for line in lines
                if line[0] not in ("init", "interrupt", "forget", "batch-forget")]

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait(timeout=30)


def run_ending(arguments, fuse, limit=60):
    """Runs the program; a run still going at `limit` seconds is a failure: the file system is
    taken away so that the program can end, and nothing is returned."""
    process = subprocess.Popen([PROGRAM, *arguments], env=PLAIN_ENV, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        output, errors = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        fuse.server.terminate()
        process.kill()
        process.communicate()
        return None
    return subprocess.CompletedProcess(process.args, process.returncode, output, errors)


TIMED_OUT = ("The removal as this account did not end within 2 seconds and was stopped; what "
             "became of its components is not known")


def a_stalled_account_fails_in_time_and_the_run_goes_on():
    case = "an account's own file system that never answers"
    set_up()
    fill(home_paths("/home/erin"))
    chown_tree("/home/erin", IDS["erin"])
    with UserFuse("/home/alice/Library", IDS["alice"]) as fuse:
        result = run_ending(["--remove", "--all", "--user", "alice", "erin", "--yes", "--json",
                             "--account-timeout", "2"], fuse)
        check(case, result is not None, "the run never ended")
        if result is None:
            return
        requests = fuse.requests()
    check(case, result.returncode == 1, f"exit {result.returncode}: {result.stderr}")
    report = json.loads(result.stdout)
    check_shape(case, report)
    alice, erin = accounts_of(report)["alice"], accounts_of(report)["erin"]
    check(case, (alice["status"], alice["code"], alice["reason"]) ==
          ("failed", "timed-out", TIMED_OUT), f"alice: {alice}")
    check(case, statuses(erin) == dict.fromkeys(HOME_NAMES, "removed"), f"erin: {erin}")
    check(case, requests and all(uid == IDS["alice"] for _, uid in requests),
          f"requests to Alice's file system: {requests}")


def root_never_looks_at_a_users_file_system():
    for case, home, mounter, expected in [
        ("a home that is its own account's file system", "/home/alice", "alice",
         ("failed", "timed-out", TIMED_OUT)),
        ("a home on a file system that another user mounted", "/home/carol", "alice",
         ("refused", "home-refused", "The home folder “/home/carol” is on a file system that "
          "another user mounted; nothing of it was touched")),
    ]:
        set_up()
        with UserFuse(home, IDS[mounter]) as fuse:
            result = run_ending(["--list", "--all-users", "--json", "--account-timeout", "2"],
                                fuse)
            check(case, result is not None, "the listing never ended")
            if result is None:
                continue
            requests = fuse.requests()
        account = accounts_of(json.loads(result.stdout))[home.rsplit("/", 1)[1]]
        check(case, (account["status"], account["code"], account["reason"]) == expected,
              f"{account}")
        check(case, all(uid != 0 for _, uid in requests), f"root asked the server: {requests}")
        check(case, result.returncode == 1, f"exit {result.returncode}")


def processes_of(uid):
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/status") as status:
                if any(line.split()[1:2] == [str(uid)] for line in status
                       if line.startswith("Uid:")):
                    found.append(int(entry))
        except (OSError, ValueError):
            continue
    return found


def wait_until(condition, limit=10):
    end = time.monotonic() + limit
    while not condition() and time.monotonic() < end:
        time.sleep(0.05)
    return condition()


def output_ends(stream, limit=10):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([stream], [], [], max(0, end - time.monotonic()))
        if ready and os.read(stream.fileno(), 65536) == b"":
            return True
    return False


def the_child_ends_with_its_parent():
    case = "the program killed while an account's removal waits"
    set_up()
    kept = home_paths("/home/alice")
    with UserFuse("/home/alice/Library", IDS["alice"]) as fuse:
        process = subprocess.Popen([PROGRAM, "--remove", "--all", "--user", "alice", "--yes"],
                                   env=PLAIN_ENV, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        check(case, wait_until(fuse.requests), "Alice's removal never reached her file system")
        process.kill()
        process.wait()
        # Whoever reads the program's output sees its end, though Alice's child still waits.
        check(case, output_ends(process.stdout), "the output never ended")
    # Once her file system has gone, the child does not go on in her home.
    check(case, wait_until(lambda: not processes_of(IDS["alice"])),
          f"Alice's child went on: {processes_of(IDS['alice'])}")
    documents = [path for path in kept if path.startswith("/home/alice/Documents")]
    check(case, documents and all(os.path.exists(path) for path in documents),
          "the child removed after its parent was gone")


def many_files(paths):
    for path in paths:
        for folder in range(30):
            os.makedirs(f"{path}/Contents/{folder}", exist_ok=True)
            for file in range(40):
                open(f"{path}/Contents/{folder}/{file}", "w").close()


def two_runs_at_once():
    case = "two removals at once"
    for trial in range(6):
        set_up()
        many_files(home_paths("/root"))
        command = [PROGRAM, "--remove", "settings", "user-presets", "au-presets", "--yes", "--json"]
        runs = [subprocess.Popen(command, env=PLAIN_ENV, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                for _ in range(2)]
        for run_ in runs:
            output, errors = run_.communicate(timeout=60)
            failed = [c for c in json.loads(output)["components"] if c["status"] == "failed"]
            check(case, run_.returncode == 0 and not failed,
                  f"trial {trial}: exit {run_.returncode}, failed {failed} {errors}")
        check(case, not any(os.path.lexists(p) for p in home_paths("/root")),
              f"trial {trial}: something is left")


tests = [listing_names_every_account_and_says_why, removal_takes_each_account_as_itself,
         named_accounts_alone, dry_run_changes_nothing, refusals, two_runs_at_once]
if os.path.exists("/dev/fuse"):
    tests += [a_stalled_account_fails_in_time_and_the_run_goes_on,
              root_never_looks_at_a_users_file_system, the_child_ends_with_its_parent]
else:
    print("no /dev/fuse on this machine: the accounts' own file systems are not tried",
          file=sys.stderr)
for test in tests:
    test()
print(f"{len(failures)} failures" if failures else "every account case passed")
sys.exit(1 if failures else 0)
