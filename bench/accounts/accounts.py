#!/usr/bin/python3
"""The program's removal of every account's home components, measured against what an
administrator would write by hand. Two steps, run by accounts.sh:

  accounts.py database N FOLDER        writes passwd, group, login.defs and nsswitch.conf for N
                                       ordinary accounts (and root) into FOLDER
  accounts.py run N ROUNDS PROGRAM     inside the sandbox, over that database: for each round,
                                       alternating pairs of the program against each contender

Contenders, each given identical homes made afresh before every run:
  root-loop     a root shell that runs `rm -rf` of the three component paths of each home
  setpriv-loop  per account, `setpriv --reuid --regid --init-groups rm -rf` of the three paths

Every home holds the three home components; one home in a hundred holds 1,000 files in one of
them. Each run is checked to leave none of the three paths in any home, and the program's report
to say every account examined with nothing failed. CPU is the user and system time of the whole
process tree (what wait4 reports for the contender, its waited-for descendants included), peak RSS
the largest of the tree's processes.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_UID = 20000
HOME_NAMES = ["settings", "user-presets", "au-presets"]
BIG_EVERY = 100
BIG_FILES = 1000
PLAIN_ENV = {"HOME": "/root", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}


def account_name(index):
    return f"user{index:05d}"


def write_database(count, folder):
    with open(f"{folder}/passwd", "w") as passwd, open(f"{folder}/group", "w") as group:
        passwd.write("root:x:0:0:root:/root:/bin/sh\n")
        passwd.write("daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n")
        group.write("root:x:0:\ndaemon:x:1:\n")
        members = []
        for index in range(count):
            name, uid = account_name(index), FIRST_UID + index
            passwd.write(f"{name}:x:{uid}:{uid}::/home/{name}:/bin/sh\n")
            group.write(f"{name}:x:{uid}:\n")
            if index % 10 == 0:
                members.append(name)
        # A few shared groups, as a site's database has: every tenth account is in them.
        for shared, gid in (("audio", 29), ("studio", 1500), ("nogroup", 65534)):
            group.write(f"{shared}:x:{gid}:{','.join(members)}\n")
    with open(f"{folder}/login.defs", "w") as defs:
        defs.write(f"UID_MIN {FIRST_UID}\nUID_MAX {FIRST_UID + 60000}\n")
    # The database is the local files alone, as on a machine whose directory is copied in.
    with open(f"{folder}/nsswitch.conf", "w") as switch:
        switch.write("passwd: files\ngroup: files\nshadow: files\n")


def component_paths(program, home):
    listing = subprocess.run([program, "--list", "--json"], env={**PLAIN_ENV, "HOME": home},
                             capture_output=True, text=True, check=True).stdout
    return [c["paths"][0] for c in json.loads(listing)["components"] if c["name"] in HOME_NAMES]


def make_homes(count, relative):
    """Every home with the three components, owned by its account."""
    for index in range(count):
        name, uid = account_name(index), FIRST_UID + index
        home = f"/home/{name}"
        os.mkdir(home)
        os.chown(home, uid, uid)
        for number, path in enumerate(relative):
            made = home
            for part in path.split("/"):
                made = f"{made}/{part}"
                if not os.path.isdir(made):
                    os.mkdir(made)
                    os.chown(made, uid, uid)
            files = BIG_FILES if index % BIG_EVERY == 0 and number == 0 else 2
            for file_number in range(files):
                file = f"{made}/file{file_number}"
                with open(file, "w") as out:
                    out.write("data\n")
                os.chown(file, uid, uid)


def left_over(count, relative):
    return [f"/home/{account_name(i)}/{path}" for i in range(count) for path in relative
            if os.path.lexists(f"/home/{account_name(i)}/{path}")]


def clear_homes(count):
    subprocess.run(["rm", "-rf", *[f"/home/{account_name(i)}" for i in range(count)]], check=True)


def root_loop(count, relative):
    script = 'for home in "$@"; do rm -rf -- ' + " ".join(
        f'"$home/{path}"' for path in relative) + "; done"
    return ["sh", "-c", script, "sh", *[f"/home/{account_name(i)}" for i in range(count)]]


def setpriv_loop(count, relative):
    script = ('while read -r name uid; do setpriv --reuid="$uid" --regid="$uid" --init-groups '
              "rm -rf -- " + " ".join(f'"/home/$name/{path}"' for path in relative) + "; done")
    return ["sh", "-c", script]


def measure(command, stdin_text=None):
    """Runs `command`, returns (cpu seconds, wall seconds, peak RSS in KiB, stdout). GNU time
    starts it, so that the figures are those of the command's tree and not of this script's fork:
    its wait4 counts the command and every descendant it waited for, and the peak RSS is that of
    the largest process of the tree."""
    with tempfile.TemporaryFile("w+") as given, tempfile.TemporaryFile("w+") as out, \
            tempfile.TemporaryFile("w+") as err, tempfile.NamedTemporaryFile("r") as usage:
        given.write(stdin_text or "")
        given.seek(0)
        started = time.monotonic()
        status = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", usage.name, *command],
                                env=PLAIN_ENV, stdin=given, stdout=out, stderr=err).returncode
        wall = time.monotonic() - started
        out.seek(0)
        err.seek(0)
        if status != 0:
            sys.exit(f"{command[0]} ended with status {status}: {err.read()[-2000:]}")
        user, system, peak = usage.read().split()[-3:]
        return float(user) + float(system), wall, int(peak), out.read()


def check_program_report(out, count):
    report = json.loads(out)
    accounts = [a for a in report["accounts"] if a["name"] != "root"]
    if len(accounts) != count:
        sys.exit(f"the program reported {len(accounts)} accounts of {count}")
    for account in accounts:
        statuses = {c["status"] for c in account["components"]}
        if account["status"] != "examined" or statuses != {"removed"}:
            sys.exit(f"the program did not remove {account['name']}'s components: {account}")


def run(count, rounds, program):
    relative = [os.path.relpath(path, "/root") for path in component_paths(program, "/root")]
    names = "".join(f"{account_name(i)} {FIRST_UID + i}\n" for i in range(count))
    contenders = {
        "program": ([program, "--remove", "--all", "--yes", "--json", "--all-users"], None),
        "root-loop": (root_loop(count, relative), None),
        "setpriv-loop": (setpriv_loop(count, relative), names),
    }
    figures = {name: {"cpu": [], "wall": [], "rss": []} for name in contenders}

    def one(name):
        clear_homes(count)
        make_homes(count, relative)
        os.sync()
        command, stdin_text = contenders[name]
        cpu, wall, rss, out = measure(command, stdin_text)
        left = left_over(count, relative)
        if left:
            sys.exit(f"{name} left {len(left)} paths, such as {left[0]}")
        if name == "program":
            check_program_report(out, count)
        return cpu, wall, rss

    # One warm-up of each, then alternating pairs in a rotating order.
    for name in contenders:
        one(name)
    for round_number in range(rounds):
        order = ["program", "root-loop", "program", "setpriv-loop"]
        if round_number % 2:
            order = ["root-loop", "program", "setpriv-loop", "program"]
        for name in order:
            cpu, wall, rss = one(name)
            figures[name]["cpu"].append(cpu)
            figures[name]["wall"].append(wall)
            figures[name]["rss"].append(rss)
        print(f"N={count} round {round_number + 1}/{rounds}: " + ", ".join(
            f"{name} {figures[name]['cpu'][-1]:.2f} s CPU" for name in contenders), flush=True)
    clear_homes(count)
    report(count, figures)


def spread(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}"


def report(count, figures):
    program = figures["program"]
    # The program ran twice a round: its first run is paired with the root loop, its second with
    # the setpriv loop.
    paired = {"root-loop": program["cpu"][0::2], "setpriv-loop": program["cpu"][1::2]}
    paired_wall = {"root-loop": program["wall"][0::2], "setpriv-loop": program["wall"][1::2]}
    print(f"\nN = {count} accounts (min / median / max over {len(figures['root-loop']['cpu'])} "
          "rounds)")
    for name in ("program", "root-loop", "setpriv-loop"):
        f = figures[name]
        print(f"  {name:13} CPU s {spread(f['cpu'])}   wall s {spread(f['wall'])}   "
              f"peak RSS KiB {spread(f['rss'])}")
    for name, goal in (("root-loop", 1.0), ("setpriv-loop", 0.5)):
        cpu = [a / b for a, b in zip(paired[name], figures[name]["cpu"])]
        wall = [a / b for a, b in zip(paired_wall[name], figures[name]["wall"])]
        verdict = "met" if statistics.median(cpu) <= goal else "NOT met"
        print(f"  program / {name:13} CPU {spread(cpu)}   wall {spread(wall)}   "
              f"(goal: CPU at most {goal}x: {verdict})")
    per_account = statistics.median(program["cpu"]) / count * 1000
    print(f"  program CPU per account {per_account:.3f} ms; "
          f"peak RSS median {statistics.median(program['rss'])} KiB")
    print(f"RESULT N={count} per_account_ms={per_account:.4f} "
          f"rss_kib={statistics.median(program['rss'])}", flush=True)


def main():
    if sys.argv[1] == "database":
        write_database(int(sys.argv[2]), sys.argv[3])
    elif sys.argv[1] == "run":
        if os.environ.get("GLINTWAVE_SANDBOX") != "1":
            sys.exit("run this through accounts.sh: it fills and empties /home")
        run(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])


if __name__ == "__main__":
    main()
