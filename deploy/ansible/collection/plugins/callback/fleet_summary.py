# -*- coding: utf-8 -*-
# Copyright: Glintwave Uninstaller contributors
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
name: fleet_summary
type: notification
short_description: One line per host of the fleet's Glintwave removal, and the fleet's table
description:
  - Follows the events of the play's own tasks of the role C(korvaneulmstead.glintwave.removal)
    and, once the playbook has ended (every batch of C(serial), any strategy, any tags), prints one
    line per host of each play that holds the role, saying what its removal came to, and writes
    C(fleet.csv) beside the hosts' reports in C(glintwave_report_dir).
  - A host that could not be reached is counted as unreachable by Ansible and is still named here.
  - Every string that comes from a host, and every inventory name, is escaped (control characters
    C0, DEL and C1, lone surrogates) before it is printed or written; no cell of the table can be
    taken for a formula by a spreadsheet (a cell starting with C(=), C(+), C(-), C(@), a tab or a
    carriage return is written with a single quote before it).
  - In check mode each host's line says what would go, with a block below it naming the accounts
    and components, and nothing is written.
  - The role refuses to run unless this callback is enabled.
requirements:
  - Enabled in C(callbacks_enabled) of C(ansible.cfg), or with
    C(ANSIBLE_CALLBACKS_ENABLED=korvaneulmstead.glintwave.fleet_summary).
author: Glintwave Uninstaller contributors
"""

EXAMPLES = r"""
# ansible.cfg
# [defaults]
# callbacks_enabled = korvaneulmstead.glintwave.fleet_summary
#
# Printed after the play:
# h01: success, removed 4 system components and 9 components in 4 of 4 accounts
# h02: FAILED, not reached: Failed to connect to the host via ssh: ...
"""

import os

from ansible import context
from ansible.plugins.callback import CallbackBase
from ansible_collections.korvaneulmstead.glintwave.plugins.plugin_utils import fleet

ROLE = "korvaneulmstead.glintwave.removal"


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "notification"
    CALLBACK_NAME = "korvaneulmstead.glintwave.fleet_summary"
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self, *args, **kwargs):
        super(CallbackModule, self).__init__(*args, **kwargs)
        self._hosts = []
        self._outcomes = {}
        self._report_dir = None
        # The refusal of the play's variables, which stops every host of the play.
        self._refusal = None

    def v2_playbook_on_play_start(self, play):
        if not any(role.get_name() == ROLE for role in play.get_roles()):
            return
        inventory = play.get_variable_manager()._inventory
        for host in inventory.get_hosts(play.hosts):
            if host.name not in self._hosts:
                self._hosts.append(host.name)

    @staticmethod
    def _step(result):
        task = result._task
        role = getattr(task, "_role", None)
        if role is None or role.get_name() != ROLE:
            return None
        if task.action in ("ansible.builtin.validate_argument_spec", "validate_argument_spec"):
            # The check of the role's variables against its argument specs, which Ansible runs
            # before the role's own task.
            return "validate"
        return task.get_vars().get("glintwave_step")

    def _record(self, result, status):
        step = self._step(result)
        if step is None:
            return
        host = result._host.get_name()
        if host not in self._hosts:
            self._hosts.append(host)
        answer = result._result
        if status == "unreachable":
            self._outcomes[host] = fleet.failure("not-reached", answer.get("msg"))
        elif step == "remove" and isinstance(answer.get("glintwave"), dict) and "status" in answer["glintwave"]:
            self._outcomes[host] = answer["glintwave"]
            self._report_dir = answer["glintwave"].get("report_dir") or self._report_dir
        elif status == "failed" and step == "remove":
            # The task ended before the program could be run, as when its arguments could not be
            # templated: Ansible's own message says why.
            self._outcomes[host] = fleet.failure("task-error", answer.get("msg"))
        elif status == "failed":
            self._refusal = self._outcomes[host] = fleet.failure("invalid", answer.get("msg"))

    def v2_runner_on_ok(self, result):
        self._record(result, "ok")

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._record(result, "failed")

    def v2_runner_on_unreachable(self, result):
        self._record(result, "unreachable")

    def v2_playbook_on_stats(self, stats):
        if not self._hosts:
            return
        check_mode = bool(context.CLIARGS.get("check"))
        # A host with no outcome never got to its removal: the variables were refused, or tags, a
        # batch that stopped the play, or an earlier task of the play that failed it.
        outcomes = [(host, self._outcomes.get(host) or self._refusal
                     or fleet.outcome("not-run", text="the removal did not run"))
                    for host in self._hosts]
        self._display.banner("GLINTWAVE FLEET SUMMARY")
        for host, outcome in outcomes:
            self._display.display(fleet.line(host, outcome))
            for detail in outcome.get("details") or []:
                self._display.display("  " + detail)
        self._display.display(fleet.fleet_total(outcomes, check_mode))
        if check_mode:
            return
        if self._report_dir is None:
            self._display.display("No report folder is known: no host ran the removal, so fleet.csv was not written.")
            return
        try:
            os.makedirs(self._report_dir, exist_ok=True)
            for host, outcome in outcomes:
                if not outcome.get("report"):
                    try:
                        os.unlink(os.path.join(self._report_dir, fleet.report_file_name(host)))
                    except FileNotFoundError:
                        pass
            fleet.write_file(self._report_dir, fleet.FLEET_TABLE, fleet.table_text(outcomes))
        except OSError as error:
            self._display.error("The fleet's table was not written: %s" % fleet.one_line(error))
