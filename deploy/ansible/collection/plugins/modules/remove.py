#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Glintwave Uninstaller contributors
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)
# The documentation of the action of the same name (plugins/action/remove.py), which runs the
# program on the host in one execution of the connection, with no module and so no Python there,
# and judges its report on the controller.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: remove
short_description: Remove Glintwave from a host with the program's command line and judge its report
description:
  - Installs the program's package first when I(deb) names one.
  - Fails the host before anything runs on it, with a message that names the role's variable, when
    an argument is one the removal cannot run with, or when the callback
    C(korvaneulmstead.glintwave.fleet_summary) is not enabled.
  - Runs C(PROGRAM --remove --all --yes --json) on the host, with C(--dry-run) in check mode, and
    with the account options and C(--account-timeout) when accounts are named.
  - The program runs in one execution of the connection, as the become user, with no module, so
    the host needs no Python for it; every word of the command is quoted for the host's shell.
  - The whole run has a time limit of its own, I(timeout); a host that has not finished by then
    fails, and its outcome says it did not finish in time.
  - The program's JSON report is judged on the controller. Every string of it is escaped before
    it reaches a line; a report whose component names are not those of the catalog the collection
    was built with is no report. The task fails when a component or an account failed, when the
    program ended with another status than 0, or when there is no report; it changes when a
    component went (in check mode, would go).
  - Out of check mode the report is kept in I(report_dir) on the controller, byte for byte, as
    C(HOST.json) (the inventory name percent-encoded wherever it is not a plain file name); a
    report that cannot be kept fails the host.
version_added: 1.0.0
options:
  program:
    description: The program on the host, an absolute path.
    type: path
    required: true
  accounts:
    description:
      - Whose home components go, beside the system components.
      - C(all) for every ordinary account and root (C(--all-users)); C(none) or an empty list for
        root's own home alone; a list of account names, or one string of names separated by
        commas, for those accounts (C(--user NAME...)).
      - Anything else fails the host before anything runs on it, with a message that names the
        value.
    type: raw
    default: all
  account_timeout:
    description: Seconds one account's removal may take (C(--account-timeout)); passed with account options only.
    type: int
    default: 300
  timeout:
    description: Seconds the whole run may take on the host; longer than I(account_timeout).
    type: int
    default: 3600
  report_dir:
    description: The folder on the controller that keeps the reports; no report is kept without it.
    type: path
  deb:
    description:
      - A C(.deb) of the program on the controller (a path, or a file name found in the role's or
        playbook's C(files)), installed on the host with C(ansible.builtin.apt) before the removal
        runs; empty to use the program already there.
    type: str
    default: ""
attributes:
  check_mode:
    support: full
    description: The program runs with C(--dry-run) and nothing is written.
  diff_mode:
    support: full
    description: The components before and after, one per line, an account's prefixed with its name.
  platform:
    platforms: posix
    description: The host runs the program; the judging happens on the controller.
author: Glintwave Uninstaller contributors
"""

EXAMPLES = r"""
- name: Remove Glintwave for every account
  korvaneulmstead.glintwave.remove:
    program: /usr/bin/glintwave-uninstaller
    accounts: all
    report_dir: /srv/glintwave-reports
  become: true
"""

RETURN = r"""
cmd:
  description: The command line that ran.
  returned: always
  type: list
  elements: str
rc:
  description: The program's exit status.
  returned: when the program ran
  type: int
glintwave:
  description: What the removal came to on the host, for the callback fleet_summary.
  returned: always
  type: dict
  contains:
    status:
      description: >-
        C(removed), C(would-remove), C(nothing-to-do), C(failed), C(no-report),
        C(program-missing), C(install-failed), C(timed-out), C(task-error) or C(would-install).
      type: str
    text:
      description: The host's line after its name, every string from the host escaped.
      type: str
    reason:
      description: Why the host failed, escaped; empty otherwise.
      type: str
    details:
      description: In check mode, one entry per account (and the system) naming what would go.
      type: list
      elements: str
    counts:
      description: system_removed, home_removed, failed, and accounts_examined and accounts with account options.
      type: dict
    report:
      description: The report's file name in I(report_dir), empty when none was kept.
      type: str
    program:
      description: The program that ran, from the task's own arguments.
      type: str
    dry_run:
      description: Whether it ran in check mode.
      type: bool
"""
