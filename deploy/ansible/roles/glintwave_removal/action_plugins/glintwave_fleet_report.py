"""Runs once for the play, on the controller: judges every host of the play from what the role's
tasks registered, keeps each host's report in the report folder exactly as the program wrote it,
writes the fleet's table beside the reports, and prints one plain line per host. It does not
reach the hosts and does not fail them: the removal task fails the hosts whose removal failed, and
the role fails the hosts this returns in "to_fail" (not reached, or their report was not kept).

A host's report is HOST.json, with the inventory name percent-encoded wherever it is not a plain
file name (see report_file_name), so that no name can lead out of the folder. In check mode
nothing is written: the lines say what would be removed."""

import csv
import errno
import io
import json
import os
import tempfile

from ansible.plugins.action import ActionBase
from ansible.utils.display import Display

display = Display()


FLEET_TABLE = "fleet.csv"
FLEET_COLUMNS = ["host", "status", "exit_status", "system_removed", "home_removed", "failed",
                 "accounts_examined", "accounts", "report", "reason"]
FAILURE_WORDS = {"not-reached": "not reached", "install-failed": "the package was not installed",
                 "program-missing": "no program", "no-report": "no report"}
PLAIN_NAME_BYTES = frozenset(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-")


def report_file_name(host):
    """The file name of a host's report: the inventory name where it is a plain file name
    (letters, digits, '.', '_' and '-', not starting with '.'), and otherwise the name with every
    other byte, and a leading '.', written as %XX. '%' is never kept as it is, so two names never
    meet, and no '/', '..', NUL or leading dot remains."""
    encoded = "".join(
        chr(byte) if byte in PLAIN_NAME_BYTES and not (index == 0 and byte == ord(".")) else "%%%02X" % byte
        for index, byte in enumerate(host.encode("utf-8", "surrogateescape")))
    return (encoded or "%") + ".json"


def counted(number, noun):
    return "%d %s%s" % (number, noun, "" if number == 1 else "s")


def one_line(text):
    return " ".join(str(text or "").split())


def is_unreachable(result):
    return isinstance(result, dict) and bool(result.get("unreachable"))


class Outcome:
    """What one host's removal came to, as the table and the line say it."""

    def __init__(self, status, reason="", exit_status="", report_text=None, counts=None, text=""):
        self.status = status
        self.reason = reason
        self.exit_status = exit_status
        self.report_text = report_text
        self.counts = counts or {}
        self.text = text
        self.report_lost = False


def home_components(report):
    return [c for account in report.get("accounts", []) for c in account.get("components", [])]


def judge_report(run, report, check_mode):
    """The outcome of a program that ran and wrote a report."""
    done = "found" if check_mode else "removed"
    gone = [c for c in report.get("components", []) if c.get("selected") and c.get("status") == done]
    system = [c for c in gone if c.get("system")]
    home = [c for c in gone + home_components(report) if not c.get("system")
            and c.get("selected") and c.get("status") == done]
    # A component that could not be examined may still be installed: it fails the host too.
    failures = [(c["name"], c.get("reason")) for c in report.get("components", [])
                if c.get("status") in ("failed", "unexaminable")]
    accounts = [a for a in report.get("accounts", []) if a.get("status") != "left-out"]
    for account in report.get("accounts", []):
        if account.get("status") in ("refused", "failed"):
            failures.append(("account " + account.get("name", "?"), account.get("reason")))
        failures += [("%s %s" % (account.get("name", "?"), c["name"]), c.get("reason"))
                     for c in account.get("components", [])
                     if c.get("status") in ("failed", "unexaminable")]
    counts = {"system_removed": len(system), "home_removed": len(home), "failed": len(failures)}
    if "accounts" in report:
        counts.update(accounts_examined=sum(1 for a in accounts if a.get("status") == "examined"),
                      accounts=len(accounts))
    reason = "; ".join("%s: %s" % (name, one_line(why)) for name, why in failures)
    if run["rc"] != 0 or failures:
        outcome = Outcome("failed", reason, run["rc"], counts=counts)
    elif gone or home:
        outcome = Outcome("would-remove" if check_mode else "removed", exit_status=0, counts=counts)
    else:
        outcome = Outcome("nothing-to-do", exit_status=0, counts=counts)

    if "accounts" in report:
        what = "%s and %s in %d of %s" % (
            counted(len(system), "system component"), counted(len(home), "component"),
            counts["accounts_examined"], counted(counts["accounts"], "account"))
    else:
        what = "%d: %s" % (len(gone), ", ".join(c["name"] for c in gone)) if gone else "0"
    left_out = len(report.get("accounts", [])) - len(accounts)
    left_out = " (%d left out)" % left_out if left_out else ""
    if outcome.status == "failed":
        outcome.text = "FAILED (exit %s), removed %s%s, failed %d: %s" % (
            run["rc"], what, left_out, len(failures), reason)
    elif outcome.status == "nothing-to-do":
        outcome.text = "nothing to do, no component installed"
        if "accounts" in report:
            outcome.text += " in the system or in %d of %s%s" % (
                counts["accounts_examined"], counted(counts["accounts"], "account"), left_out)
    else:
        outcome.text = ("would remove " if check_mode else "success, removed ") + what + left_out
    return outcome


def judge(hostvars, check_mode):
    """The outcome of one host, from the results its tasks registered."""
    folder = hostvars.get("glintwave_package_folder")
    copy = hostvars.get("glintwave_package_copy")
    install = hostvars.get("glintwave_install")
    run = hostvars.get("glintwave_run")
    for result in (folder, copy, install, run):
        if is_unreachable(result):
            return Outcome("not-reached", one_line(result.get("msg")))
    for result in (folder, copy, install):
        if isinstance(result, dict) and result.get("failed"):
            return Outcome("install-failed", "; ".join(
                one_line(text) for text in (result.get("msg"), result.get("stderr")) if text))
    if not isinstance(run, dict) or run.get("skipped"):
        return Outcome("no-report", "the removal did not run")
    if not run.get("start") and check_mode and isinstance(install, dict) and install.get("changed"):
        return Outcome("would-install", text="would install the package; what would go then is known "
                       "once the program is on the host")
    if not run.get("start"):
        # The program never started: the command module gives the OS's error number as rc.
        if run.get("rc") == errno.ENOENT:
            return Outcome("program-missing", "%s is not on the host" % hostvars.get("glintwave_uninstaller"))
        return Outcome("program-missing", one_line(run.get("msg")))
    stdout = run.get("stdout") or ""
    try:
        report = json.loads(stdout)
    except ValueError:
        report = None
    if not isinstance(report, dict) or not isinstance(report.get("components"), list):
        return Outcome("no-report", "exit %s: %s" % (run.get("rc"), one_line(run.get("stderr"))
                                                           or "the program wrote nothing"), run.get("rc"))
    outcome = judge_report(run, report, check_mode)
    outcome.report_text = stdout
    return outcome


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


class ActionModule(ActionBase):
    _supports_check_mode = True
    TRANSFERS_FILES = False
    _VALID_ARGS = frozenset(("report_dir",))

    def run(self, tmp=None, task_vars=None):
        result = super().run(tmp, task_vars)
        folder = self._task.args["report_dir"]
        check_mode = self._play_context.check_mode
        hosts = task_vars["ansible_play_hosts_all"]
        outcomes = {host: judge(task_vars["hostvars"][host], check_mode) for host in hosts}

        if not check_mode:
            self._keep(folder, outcomes)
        lines = {host: "%s: %s" % (host, outcome.text or "FAILED, %s: %s" % (
            FAILURE_WORDS[outcome.status], outcome.reason)) for host, outcome in outcomes.items()}
        for host in hosts:
            display.display(lines[host])
        result.update(
            changed=False,
            lines=lines,
            statuses={host: outcome.status for host, outcome in outcomes.items()},
            to_fail=[host for host, outcome in outcomes.items()
                     if outcome.status == "not-reached" or outcome.report_lost])
        return result

    def _keep(self, folder, outcomes):
        """Keeps each report and the table; a report that cannot be kept fails its host, and a
        host without a report this time loses the one of an earlier run."""
        os.makedirs(folder, exist_ok=True)
        rows = []
        for host, outcome in outcomes.items():
            name = report_file_name(host)
            try:
                if outcome.report_text is not None:
                    write_file(folder, name, outcome.report_text)
                else:
                    name = ""
                    try:
                        os.unlink(os.path.join(folder, report_file_name(host)))
                    except FileNotFoundError:
                        pass
            except OSError as error:
                name = ""
                outcome.report_lost = True
                outcome.reason = "report not kept: %s" % error
                outcome.text = "FAILED, %s" % outcome.reason
            rows.append(dict(outcome.counts, host=host, status=outcome.status, exit_status=outcome.exit_status,
                             report=name, reason=outcome.reason))
        table = io.StringIO()
        writer = csv.DictWriter(table, FLEET_COLUMNS, restval="", lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
        write_file(folder, FLEET_TABLE, table.getvalue())
