# -*- coding: utf-8 -*-
# Copyright: Glintwave Uninstaller contributors
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)
"""What the fleet's removal came to on one host, judged on the controller from the program's JSON
report, and the files and lines that say it: a host's report file, the fleet's table and one line
per host. Everything a host sends is taken as hostile: every string of it is escaped before it
reaches a line or a cell, a report that names components the catalog does not hold is no report,
and no cell of the table can be taken for a formula. Plain Python, so that the action, the
callback and the tests share it."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import csv
import io
import json
import math
import os
import re
import tempfile

FLEET_TABLE = "fleet.csv"
FLEET_COLUMNS = ["host", "status", "exit_status", "system_removed", "home_removed", "failed",
                 "accounts_examined", "accounts", "freed_bytes", "report", "reason"]
# The words of a host's line for each status that is a failure without a report of its own.
FAILURE_WORDS = {
    "not-reached": "not reached",
    "install-failed": "the package was not installed",
    "program-missing": "no program",
    "no-report": "no report",
    "timed-out": "did not finish in time",
    "task-error": "the removal task could not run",
    "invalid": "not started",
}
PLAIN_NAME_BYTES = frozenset(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-")
# C0, DEL, C1, lone surrogates and the two Unicode line breaks: none reaches a terminal or a cell.
_UNSAFE = re.compile("[\\\\\x00-\x1f\x7f-\x9f\u2028\u2029\ud800-\udfff]")
_NAMED = {"\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t"}
# The statuses of a host whose removal may have run without a report that says what it freed.
_SPACE_UNKNOWN = {"timed-out", "no-report"}
# A cell starting with one of these is a formula to a spreadsheet.
_FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
# The statuses of a component that is, or may be, there.
_PRESENT_BEFORE = {"found", "removed", "failed", "skipped", "unexaminable"}
_PRESENT_AFTER = {"failed", "skipped", "unexaminable"}
# An account name the command line takes as a name and never as an option.
_ACCOUNT_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*[$]?$")
CATALOG_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "catalog.json")


def escape(text):
    """TEXT with a backslash doubled and every control character (C0, DEL, C1), lone surrogate
    and Unicode line break written as \\n, \\r, \\t, \\xNN or \\uNNNN: one printable line."""
    if text is None:
        return ""
    if not isinstance(text, str):
        text = str(text)

    def replace(match):
        character = match.group(0)
        if character in _NAMED:
            return _NAMED[character]
        code = ord(character)
        return "\\x%02x" % code if code < 0x100 else "\\u%04x" % code

    return _UNSAFE.sub(replace, text)


def one_line(text):
    """Ansible's or a tool's message on one escaped line, runs of blanks made one space."""
    return escape(" ".join(str(text or "").split()))


def csv_cell(value):
    """A table cell that no spreadsheet takes for a formula: any control character left escaped
    (text escaped already keeps its backslashes), and a leading quote before = + - @ tab or
    carriage return."""
    text = "" if value is None else str(value)
    if _UNSAFE.search(text.replace("\\", "")):
        text = escape(text)
    return "'" + text if text.startswith(_FORMULA_STARTS) else text


def report_file_name(host):
    """The file name of a host's report: the inventory name where it is a plain file name
    (letters, digits, '.', '_' and '-', not starting with '.'), and otherwise the name with every
    other byte, and a leading '.', written as %XX. '%' is never kept as it is, so two names never
    meet, and no '/', '..', NUL or leading dot remains."""
    encoded = "".join(
        chr(byte) if byte in PLAIN_NAME_BYTES and not (index == 0 and byte == ord(".")) else "%%%02X" % byte
        for index, byte in enumerate(host.encode("utf-8", "surrogateescape")))
    return (encoded or "%") + ".json"


def load_catalog(path=CATALOG_FILE):
    """The component names of the catalog, as the program listed them when the collection was
    built: {"system": [...], "home": [...]}, or None when the collection holds no catalog."""
    try:
        with open(path, encoding="utf-8") as stream:
            listing = json.load(stream)
    except (OSError, ValueError):
        return None
    components = listing.get("components") if isinstance(listing, dict) else None
    if not isinstance(components, list) or not components:
        return None
    return {"system": [c["name"] for c in components if c.get("system")],
            "home": [c["name"] for c in components if not c.get("system")]}


def byte_count(value):
    """VALUE when it is a count of bytes a report may hold, else None: never a guess."""
    return value if isinstance(value, int) and not isinstance(value, bool) and value >= 0 else None


def human_size(count):
    """COUNT bytes as du -h writes them: 512, 8.0K, 93M, 1.2G (rounded up, as du does)."""
    if count < 1024:
        return str(count)
    value = float(count)
    for suffix in "KMGTPE":
        value /= 1024
        if value < 1024 or suffix == "E":
            break
    if value < 10:
        return "%.1f%s" % (math.ceil(value * 10) / 10, suffix)
    return "%d%s" % (math.ceil(value), suffix)


def space_words(freed, check_mode):
    """What a line says of the space: freed, would free, or that it is not known."""
    if freed is None:
        return "space %s not known" % ("to free" if check_mode else "freed")
    return "%s %s" % ("would free" if check_mode else "freed", human_size(freed))


def fleet_total(outcomes, check_mode):
    """The last line of the summary: every host, what went from the systems and from how many
    accounts, and the space freed over the fleet, or how much of it is known."""
    hosts = len(outcomes)
    counts = [outcome.get("counts") or {} for _, outcome in outcomes]
    components = sum(c.get("system_removed", 0) + c.get("home_removed", 0) for c in counts)
    accounts = sum(c.get("accounts_examined", 0) for c in counts)
    # A host whose removal ran but left no judged report may have freed anything; one where it
    # never ran freed nothing.
    freed = [c["freed_bytes"] if "freed_bytes" in c else None
             for c, (_, outcome) in zip(counts, outcomes)
             if "freed_bytes" in c or outcome.get("status") in _SPACE_UNKNOWN]
    known = [value for value in freed if value is not None]
    space = space_words(sum(known), check_mode)
    if len(known) < len(freed):
        space += " (space not known on %s)" % counted(len(freed) - len(known), "host")
    return "fleet: %s, %s %s in %s, %s" % (
        counted(hosts, "host"), "would remove" if check_mode else "removed",
        counted(components, "component"), counted(accounts, "account"), space)


def counted(number, noun):
    return "%d %s%s" % (number, noun, "" if number == 1 else "s")


def account_options(accounts):
    """The command line's account options for the role's glintwave_accounts: all (every account,
    --all-users), none or an empty list (root's own home alone, no option), or a list of account
    names, or one string of names separated by commas, split and trimmed (--user NAME...). None
    when ACCOUNTS is none of these: a name the command line could take for an option, all or none
    beside other names, or anything but a string or a list of strings."""
    if isinstance(accounts, str):
        names = [name.strip() for name in accounts.split(",") if name.strip()]
        if not names:
            return None
    elif isinstance(accounts, (list, tuple)):
        names = list(accounts)
    else:
        return None
    if not all(isinstance(name, str) and _ACCOUNT_NAME.match(name) for name in names):
        return None
    if names == ["all"]:
        return ["--all-users"]
    if names in (["none"], []):
        return []
    if "all" in names or "none" in names:
        return None
    return ["--user"] + names


def outcome(status, reason="", exit_status="", text="", counts=None, details=None, diff=None):
    """One host's outcome, as a plain dictionary that travels in a task's result."""
    return {"status": status, "reason": reason, "exit_status": exit_status, "text": text,
            "counts": counts or {}, "details": details or [], "diff": diff, "report": ""}


def failure(status, reason, exit_status=""):
    """The outcome of a host that gave no report; REASON is escaped here."""
    return outcome(status, one_line(reason), exit_status)


def _names_problem(report, catalog):
    """Why the report's component names are not the catalog's, or None."""
    def differs(components, expected, where):
        if not isinstance(components, list) or not all(isinstance(c, dict) for c in components):
            return "%s: the components are not a list of objects" % where
        names = [c.get("name") for c in components]
        if sorted(names, key=str) != sorted(expected) or len(set(names)) != len(names):
            unknown = [escape(n) for n in names if n not in expected]
            return "%s: the components are not the catalog's%s" % (
                where, " (unknown: %s)" % ", ".join(unknown) if unknown else "")
        return None

    if "accounts" not in report:
        return differs(report["components"], catalog["system"] + catalog["home"], "the system")
    if not isinstance(report["accounts"], list) or not all(isinstance(a, dict) for a in report["accounts"]):
        return "the accounts are not a list of objects"
    problem = differs(report["components"], catalog["system"], "the system")
    for account in report["accounts"]:
        if problem:
            break
        if account.get("status") == "examined":
            problem = differs(account.get("components"), catalog["home"],
                              "the account " + escape(account.get("name")))
        elif account.get("components"):
            problem = "the account %s: components without a home examined" % escape(account.get("name"))
    return problem


def _account_failure(account):
    """The words for an account that was refused or failed, decided on its code."""
    if account.get("code") == "timed-out":
        return "did not finish in time"
    return one_line(account.get("reason")) or escape(account.get("code")) or "failed"


def judge_report(rc, stdout, check_mode, catalog):
    """The outcome of a program that ran: RC its exit status, STDOUT what it wrote."""
    try:
        report = json.loads(stdout or "")
    except ValueError:
        report = None
    if not isinstance(report, dict) or not isinstance(report.get("components"), list):
        return None
    if catalog is None:
        return failure("no-report", "the collection holds no catalog of components to check the report against", rc)
    problem = _names_problem(report, catalog)
    if problem:
        return outcome("no-report", "the report does not hold the catalog's components: " + problem, rc)

    accounts = report.get("accounts", [])
    done = "found" if check_mode else "removed"

    def going(component):
        return component.get("selected") and component.get("status") == done

    system = [c for c in report["components"] if c.get("system") and going(c)]
    home = [c for c in report["components"] if not c.get("system") and going(c)]
    home += [c for a in accounts for c in a.get("components") or [] if going(c)]
    failures = [(escape(c.get("name")), one_line(c.get("reason")))
                for c in report["components"] if c.get("status") in ("failed", "unexaminable")]
    for account in accounts:
        name = escape(account.get("name"))
        if account.get("status") in ("refused", "failed"):
            failures.append(("account " + name, _account_failure(account)))
        failures += [("%s %s" % (name, escape(c.get("name"))), one_line(c.get("reason")))
                     for c in account.get("components") or [] if c.get("status") in ("failed", "unexaminable")]
    candidates = [a for a in accounts if a.get("status") != "left-out"]
    # The space: what the report says the run freed; in check mode, the sizes of what would go.
    if check_mode:
        sizes = [byte_count(c.get("size")) for c in system + home]
        freed = None if None in sizes else sum(sizes)
    else:
        freed = byte_count(report.get("freed"))
    counts = {"system_removed": len(system), "home_removed": len(home), "failed": len(failures),
              "freed_bytes": freed}
    if "accounts" in report:
        counts.update(accounts_examined=sum(1 for a in candidates if a.get("status") == "examined"),
                      accounts=len(candidates))
    reason = "; ".join("%s: %s" % (name, why) for name, why in failures)
    if "accounts" in report:
        what = "%s and %s in %d of %s" % (
            counted(len(system), "system component"), counted(len(home), "component"),
            counts["accounts_examined"], counted(counts["accounts"], "account"))
    else:
        gone = system + home
        what = "%d: %s" % (len(gone), ", ".join(escape(c.get("name")) for c in gone)) if gone else "0"
    left_out = len(accounts) - len(candidates)
    left_out = " (%d left out)" % left_out if left_out else ""
    space = ", " + space_words(freed, check_mode)

    if rc != 0 or failures:
        status = "failed"
        text = "FAILED (exit %s), %s %s%s%s, failed %d: %s" % (
            rc, "would remove" if check_mode else "removed", what, left_out, space, len(failures),
            reason)
    elif system or home:
        status = "would-remove" if check_mode else "removed"
        text = ("would remove " if check_mode else "success, removed ") + what + left_out + space
    else:
        status = "nothing-to-do"
        text = "nothing to do, no component installed"
        if "accounts" in report:
            text += " in the system or in %d of %s%s" % (
                counts["accounts_examined"], counted(counts["accounts"], "account"), left_out)
    result = outcome(status, reason if status == "failed" else "", rc, text, counts)

    # What would go, or went, by name: the system's, then each account's.
    def named(components, owner):
        return ["%s%s" % (owner, escape(c.get("name"))) for c in components]

    blocks = [("system", [c for c in report["components"] if going(c)])]
    blocks += [("account " + escape(a.get("name")), [c for c in a.get("components") or [] if going(c)])
               for a in accounts]
    if check_mode:
        result["details"] = ["%s: %s" % (where, ", ".join(escape(c.get("name")) for c in components))
                             for where, components in blocks if components]
    before, after = [], []
    for owner, components in [("", report["components"])] + [
            (escape(a.get("name")) + ": ", a.get("components") or []) for a in accounts]:
        before += named([c for c in components if c.get("status") in _PRESENT_BEFORE], owner)
        after += named([c for c in components if (c.get("status") == "found" and not going(c))
                        or c.get("status") in _PRESENT_AFTER], owner)
    result["diff"] = {"before": "".join(n + "\n" for n in before), "after": "".join(n + "\n" for n in after),
                      "before_header": "Glintwave components", "after_header": "Glintwave components"}
    result["changed"] = bool(system or home)
    return result


def line(host, result):
    """A host's line: its escaped inventory name, then what its outcome says."""
    text = result.get("text") or "FAILED, %s: %s" % (FAILURE_WORDS.get(result["status"], "failed"),
                                                    result.get("reason"))
    return "%s: %s" % (escape(host), text)


def write_file(folder, name, text):
    """Writes FOLDER/NAME whole or not at all; a link or anything else at that name is replaced,
    never followed."""
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".incoming-")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", errors="surrogateescape") as stream:
            stream.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, os.path.join(folder, name))
    except BaseException:
        os.unlink(temporary)
        raise


def table_text(rows):
    """The fleet's table: a header, then one row per (host, outcome); every cell escaped and
    never a formula."""
    table = io.StringIO()
    writer = csv.DictWriter(table, FLEET_COLUMNS, restval="", lineterminator="\n")
    writer.writeheader()
    for host, result in rows:
        counts = dict(result.get("counts") or {})
        if counts.get("freed_bytes", 0) is None:
            counts["freed_bytes"] = "unknown"
        row = dict(counts, host=escape(host), status=result["status"],
                   exit_status=result.get("exit_status", ""), report=result.get("report", ""),
                   reason=result.get("reason", ""))
        writer.writerow({key: csv_cell(value) for key, value in row.items() if key in FLEET_COLUMNS})
    return table.getvalue()
