#!/usr/bin/python3
"""The report files of the fleet's summary, from the role's own action plugin: the file name of
each inventory name stays inside the report folder, never begins with a dot, and is never another
name's; a report written where a link stands replaces the link and leaves its target alone.

Usage: report_files_test.py SOURCE_DIR
"""
import importlib.util
import os
import sys
import tempfile

plugin_path = os.path.join(sys.argv[1], "deploy/ansible/roles/glintwave_removal/action_plugins/glintwave_fleet_report.py")
plugin_source = importlib.util.spec_from_file_location("glintwave_fleet_report", plugin_path)
plugin = importlib.util.module_from_spec(plugin_source)
plugin_source.loader.exec_module(plugin)

failures = []


def check(case, condition, message):
    if not condition:
        failures.append(case)
        print("FAIL: %s: %s" % (case, message), file=sys.stderr)


NAMES = {
    "h01": "h01.json",
    "mix-room-1.example.org": "mix-room-1.example.org.json",
    "lab_02": "lab_02.json",
    "../outside/escaped": "%2E.%2Foutside%2Fescaped.json",
    ".hidden": "%2Ehidden.json",
    "..": "%2E..json",
    "/etc/passwd": "%2Fetc%2Fpasswd.json",
    "a\0b": "a%00b.json",
    "50%": "50%25.json",
    "a%2Fb": "a%252Fb.json",
    "a/b": "a%2Fb.json",
    "mix room": "mix%20room.json",
    "r\u00e9gie": "r%C3%A9gie.json",
    "line\nbreak": "line%0Abreak.json",
}
for host, expected in NAMES.items():
    name = plugin.report_file_name(host)
    check(repr(host), name == expected, "%r, not %r" % (name, expected))
    check(repr(host), "/" not in name and "\0" not in name and not name.startswith("."),
          "%r may leave the folder or hide" % name)
check("distinct names", len({plugin.report_file_name(host) for host in NAMES}) == len(NAMES),
      "two inventory names share a report file")

with tempfile.TemporaryDirectory() as folder:
    target = os.path.join(folder, "target")
    with open(target, "w") as stream:
        stream.write("untouched\n")
    reports = os.path.join(folder, "reports")
    os.mkdir(reports)
    os.symlink(target, os.path.join(reports, "h01.json"))
    plugin.write_file(reports, "h01.json", '{"version": 1}\n')
    check("a link at the report's name", open(target).read() == "untouched\n", "the link was followed")
    check("a link at the report's name", not os.path.islink(os.path.join(reports, "h01.json"))
          and open(os.path.join(reports, "h01.json")).read() == '{"version": 1}\n', "the report is not in place")
    check("no temporary file left", sorted(os.listdir(reports)) == ["h01.json"], str(os.listdir(reports)))

if failures:
    sys.exit(1)
print("report files: all checks passed")
