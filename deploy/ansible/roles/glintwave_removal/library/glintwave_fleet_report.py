#!/usr/bin/python
# The documentation of the action of the same name, which runs on the controller alone
# (action_plugins/glintwave_fleet_report.py); there is nothing to run on a host.

DOCUMENTATION = """
module: glintwave_fleet_report
short_description: Keep the hosts' Glintwave reports and summarise the removal, once for the play
description:
  - Runs once for the play, on the controller. Judges every host of the play from what the role
    registered, keeps each host's report in I(report_dir) as the program wrote it, writes the
    fleet's table C(fleet.csv) beside them and prints one plain line per host.
options:
  report_dir:
    description: The folder on the controller that keeps the reports and the fleet's table.
    type: path
    required: true
author: Glintwave Uninstaller
"""
