# -*- coding: utf-8 -*-
# Copyright: Glintwave Uninstaller contributors
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)
"""Runs the program on the host, in one execution of the connection and with no module, within a
time limit of its own, and judges its report on the controller: the task fails when the removal failed or gave no report,
changes when a component went (or in check mode would go), keeps the report in the report folder
exactly as the program wrote it, and returns the host's outcome under "glintwave" for the fleet's
summary (the callback fleet_summary). In check mode the program runs all the same, with
--dry-run, and nothing is written."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import shlex
import signal

from ansible import constants as C
from ansible.errors import AnsibleError
from ansible.module_utils.six import string_types
from ansible.plugins.action import ActionBase
from ansible_collections.korvaneulmstead.glintwave.plugins.plugin_utils import fleet


# The command's own exit status when the program is not on the host: neither the program (0 to 4)
# nor sudo (1) nor the shell (126 and 127 for a command it could not start, 128 and above for a
# signal) ends with it, so a missing program is told apart from a become or a shell that failed.
_NO_PROGRAM = 125
# The shell's exit statuses for a command it could not start: not executable, or not found.
_NOT_STARTED = (_NO_PROGRAM, 126, 127)
# The callback that says what became of each host: the removal does not run without it.
CALLBACK = "korvaneulmstead.glintwave.fleet_summary"


class _TimedOut(Exception):
    pass


def _on_alarm(signum, frame):
    raise _TimedOut()


class _Refusal(Exception):
    """A value of the task's arguments that the removal cannot run with; nothing has touched the
    host yet."""


def _shown(value):
    try:
        return json.dumps(value)
    except (TypeError, ValueError):
        return repr(value)


class ActionModule(ActionBase):
    _supports_check_mode = True
    TRANSFERS_FILES = False
    _VALID_ARGS = frozenset(("program", "accounts", "account_timeout", "timeout", "report_dir", "deb"))

    def _arguments(self):
        """The program, its account options, the account deadline and the time limit, from the
        task's arguments; a value the removal cannot run with is a _Refusal that names the role's
        variable and the values it takes."""
        args = self._task.args
        if CALLBACK not in (C.config.get_config_value("CALLBACKS_ENABLED") or []):
            raise _Refusal("Enable the callback %s (callbacks_enabled in ansible.cfg, or "
                           "ANSIBLE_CALLBACKS_ENABLED): it prints the summary and writes fleet.csv." % CALLBACK)
        program = args.get("program")
        if not isinstance(program, string_types) or not program.startswith("/"):
            raise _Refusal("glintwave_uninstaller is an absolute path, not %s." % _shown(program))
        options = fleet.account_options(args.get("accounts", "all"))
        if options is None:
            raise _Refusal("glintwave_accounts is all, none, or a list of account names (or one string of "
                           "names separated by commas), not %s." % _shown(args.get("accounts")))
        try:
            account_timeout = int(args.get("account_timeout", 300))
            timeout = int(args.get("timeout", 3600))
        except (TypeError, ValueError):
            account_timeout = timeout = 0
        if not 0 < account_timeout < timeout:
            raise _Refusal("glintwave_removal_timeout is longer than glintwave_account_timeout, both whole "
                           "seconds above 0.")
        return program, options, account_timeout, timeout

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        host = task_vars["inventory_hostname"]
        try:
            program, options, account_timeout, timeout = self._arguments()
        except _Refusal as refusal:
            summary = fleet.failure("invalid", str(refusal))
            result.update(failed=True, msg=str(refusal), glintwave=summary)
            return result
        check_mode = bool(self._task.check_mode)
        argv = [program, "--remove", "--all", "--yes", "--json"] + (["--dry-run"] if check_mode else [])
        if options:
            argv += options + ["--account-timeout", str(account_timeout)]
        report_dir = self._task.args.get("report_dir")
        summary = {"program": program, "dry_run": check_mode, "timeout": timeout,
                   "report_dir": os.path.expanduser(report_dir) if report_dir else None}
        result.update(cmd=argv, glintwave=summary)

        # The package first, when one is given for this host; then the program, which runs in check
        # mode too: with --dry-run it changes nothing. Both within the time limit.
        previous = signal.signal(signal.SIGALRM, _on_alarm)
        signal.alarm(timeout)
        installed = False
        try:
            if self._task.args.get("deb"):
                installed, refusal = self._install(self._task.args["deb"], task_vars)
                if refusal is not None:
                    summary.update(refusal)
                    result.update(failed=True, msg=fleet.line(host, refusal))
                    return result
            run = self._run_program(argv)
        except _TimedOut:
            summary.update(fleet.failure("timed-out", "no answer within %d s" % timeout))
            result.update(failed=True, msg="%s did not finish within %d s" % (program, timeout))
            return result
        finally:
            signal.alarm(0)
            signal.signal(signal.SIGALRM, previous)
        # The report itself goes to the report folder, not into the result, which the default
        # output prints whole for a failed host.
        result["rc"] = run["rc"]
        started = run["rc"] not in _NOT_STARTED
        summary.update(self._judge(run, started, check_mode))
        if check_mode and not started and installed:
            # In check mode a package that would be installed may bring the program only then.
            summary.update(fleet.outcome("would-install", text="would install the package; what would go "
                                         "then is known once the program is on the host"))
        elif not check_mode and started:
            self._keep(host, run, summary)
        summary.pop("keep", None)
        result["changed"] = bool(summary.pop("changed", False)) or installed
        diff = summary.pop("diff", None)
        if diff and self._task.diff:
            result["diff"] = diff
        result["failed"] = summary["status"] in ("failed", "no-report", "program-missing", "task-error") \
            or bool(summary.get("report_lost"))
        if result["failed"]:
            result["msg"] = fleet.line(host, summary)
        return result

    def _install(self, deb, task_vars):
        """Installs the package DEB from the controller with the apt module, through Ansible's
        private temporary folder on the host, which is gone again afterwards. Returns whether it
        changed (in check mode, would change) the host, and the outcome of a failed install or
        None."""
        try:
            source = self._find_needle("files", deb)
        except AnsibleError as error:
            return False, fleet.failure("install-failed", error)
        folder = self._make_tmp_path()
        try:
            target = self._connection._shell.join_path(folder, os.path.basename(source))
            self._transfer_file(source, target)
            self._fixup_perms2((folder, target))
            install = self._execute_module(module_name="ansible.builtin.apt", module_args={"deb": target},
                                           task_vars=task_vars)
        finally:
            self._remove_tmp_path(folder, force=True)
        if install.get("failed"):
            return False, fleet.failure("install-failed", "; ".join(
                " ".join(str(text).split()) for text in (install.get("msg"), install.get("stderr")) if text))
        return bool(install.get("changed")), None

    def _run_program(self, argv):
        """Runs ARGV on the host, as the become user, in one execution of the connection and
        without a module: the program is all the work, and the host needs no Python for it. A line
        feed for standard input keeps the connection from allocating a terminal, so that the report
        on standard output stays apart from the messages on standard error; with --yes the program
        reads nothing. Every word is quoted for the shell that runs it."""
        command = "[ -e %s ] || exit %d; exec %s" % (shlex.quote(argv[0]), _NO_PROGRAM,
                                                     " ".join(shlex.quote(word) for word in argv))
        return self._low_level_execute_command(command, sudoable=True, in_data=b"\n")

    def _judge(self, run, started, check_mode):
        if run["rc"] == _NO_PROGRAM:
            return fleet.failure("program-missing", "%s is not on the host" % self._task.args["program"])
        if not started:
            # The program is there, but the command could not start: the become method, the shell
            # or the program itself could not be run; their own words say which.
            return fleet.failure("task-error", "the command could not start (exit %d): %s" % (
                run["rc"], " ".join((run.get("stderr") or "").split()) or "no message"))
        judged = fleet.judge_report(run.get("rc"), run.get("stdout"), check_mode, fleet.load_catalog())
        if judged is None:
            return fleet.failure("no-report", "exit %s: %s" % (run.get("rc"), " ".join((run.get("stderr") or "").split())
                                                               or "the program wrote nothing"), run.get("rc"))
        judged["keep"] = True
        return judged

    def _keep(self, host, run, summary):
        """Keeps the report as the program wrote it; a host without a report this time loses the
        one of an earlier run. A report that cannot be kept fails the host."""
        folder = summary.get("report_dir")
        if not folder:
            return
        name = fleet.report_file_name(host)
        try:
            os.makedirs(folder, exist_ok=True)
            if not summary.get("keep"):
                try:
                    os.unlink(os.path.join(folder, name))
                except FileNotFoundError:
                    pass
            else:
                fleet.write_file(folder, name, run["stdout"])
                summary["report"] = name
        except OSError as error:
            summary.update(fleet.failure("failed", "report not kept: %s" % error, run.get("rc")))
            summary.update(report_lost=True, text="FAILED, " + summary["reason"])
