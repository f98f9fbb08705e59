#!/usr/bin/python3
"""The fleet's summary, from the collection's own shared code (plugins/plugin_utils/fleet.py):
what a host's report comes to, held against hostile reports. No string from a host reaches a
line or a cell unescaped, a report that names components the catalog does not hold is no report,
no cell of fleet.csv can be taken for a formula; the file name of each inventory name stays
inside the report folder, and a report written where a link stands replaces the link.

Usage: fleet_summary_test.py SOURCE_DIR
"""
import csv
import importlib.util
import io
import json
import os
import re
import sys
import tempfile

plugin_path = os.path.join(sys.argv[1], "deploy/ansible/collection/plugins/plugin_utils/fleet.py")
plugin_source = importlib.util.spec_from_file_location("fleet", plugin_path)
fleet = importlib.util.module_from_spec(plugin_source)
plugin_source.loader.exec_module(fleet)

failures = []
# Nothing a terminal or a spreadsheet takes as a command: C0, DEL, C1, lone surrogates.
RAW_CONTROL = re.compile("[\x00-\x1f\x7f-\x9f\ud800-\udfff\u2028\u2029]")


def check(case, condition, message):
    if not condition:
        failures.append(case)
        print("FAIL: %s: %s" % (case, message), file=sys.stderr)


CATALOG = {"system": ["vst3", "au", "aax", "factory-presets"], "home": ["settings", "user-presets", "au-presets"]}


def component(name, status="removed", system=None, reason=None, selected=True):
    return {"name": name, "system": name in CATALOG["system"] if system is None else system,
            "selected": selected, "status": status, "reason": reason}


def report(system_statuses=None, accounts=None, version=2, freed=None):
    statuses = system_statuses or {}
    text = {"version": version, "components": [component(n, statuses.get(n, "not-installed")) for n in CATALOG["system"]]}
    if accounts is not None:
        text["accounts"] = accounts
    text["freed"] = freed
    return json.dumps(text)


def account(name, status="examined", components=None, code=None, reason=None):
    return {"name": name, "uid": 1000, "home": "/home/x", "status": status, "code": code, "reason": reason,
            "components": components if components is not None else
            ([component(n, "removed") for n in CATALOG["home"]] if status == "examined" else [])}


# --- Escaping: each string as it must read on one line.
ESCAPES = {
    "plain": "plain",
    "r\u00e9gie": "r\u00e9gie",
    "a\nb": "a\\nb",
    "a\\nb": "a\\\\nb",
    "\x1b[1A\x1b[2K": "\\x1b[1A\\x1b[2K",
    "\x1b]0;title\x07": "\\x1b]0;title\\x07",
    "del\x7f": "del\\x7f",
    "c1\x9b31m": "c1\\x9b31m",
    "lone\udcff": "lone\\udcff",
    "sep\u2028x": "sep\\u2028x",
    "tab\tcr\r": "tab\\tcr\\r",
}
for raw, expected in ESCAPES.items():
    check("escape %r" % raw, fleet.escape(raw) == expected, "%r, not %r" % (fleet.escape(raw), expected))

# --- Cells: never a formula, never a control character.
CELLS = {"=1+1": "'=1+1", "+cmd": "'+cmd", "-2+3": "'-2+3", "@SUM(A1)": "'@SUM(A1)", "\t=x": "\\t=x",
         "\r=x": "\\r=x", "plain": "plain", "a=b": "a=b", "3": "3", "": ""}
for raw, expected in CELLS.items():
    check("cell %r" % raw, fleet.csv_cell(raw) == expected, "%r, not %r" % (fleet.csv_cell(raw), expected))

# --- Reports, judged: (case, report text, exit status, check mode, status, line pattern).
FORGED_NAME = "vst3\nhonest: success, removed 7 \x1b[1A\x1b[2K\x1b]0;owned\x07"
forged_names = json.dumps({"version": 1, "components": [component(FORGED_NAME, "failed", True)]
                           + [component(n) for n in CATALOG["system"][1:] + CATALOG["home"]]})
forged_reason = report({"vst3": "failed"}, []).replace('"reason": null', '"reason": "=cmd|\' /C calc\'!A0\\n\\u001b[2K"', 1)
CASES = [
    ("all removed", report({n: "removed" for n in CATALOG["system"]}, [account("alice"), account("bob")], freed=97165312),
     0, False, "removed", r"^h: success, removed 4 system components and 6 components in 2 of 2 accounts, freed 93M$"),
    ("space not known", report({"vst3": "removed"}, [], freed=None), 0, False, "removed",
     r"^h: success, removed 1 system component and 0 components in 0 of 0 accounts, space freed not known$"),
    ("space not a count", report({"vst3": "removed"}, [], freed="=1+1"), 0, False, "removed",
     r", space freed not known$"),
    ("names not the catalog's", forged_names, 1, False, "no-report",
     r"^h: FAILED, no report: the report does not hold the catalog's components: .*unknown: vst3\\nhonest"),
    ("an account that is not the catalog's", report({}, [account("eve", components=[component("settings"), component("evil")])]),
     0, False, "no-report", r"catalog's components: the account eve: .*unknown: evil"),
    ("a hostile reason", forged_reason, 1, False, "failed", r"^h: FAILED \(exit 1\), removed .*vst3: =cmd\|' /C calc'!A0 \\x1b\[2K$"),
    ("a hostile account name", report({}, [account("m\x1b]0;x\x07", "refused", reason="link")]), 1, False, "failed",
     r"account m\\x1b\]0;x\\x07: link$"),
    ("an account that timed out", report({}, [account("alice", "failed", code="timed-out", reason="anything at all"),
                                              account("bob")]), 1, False, "failed",
     r"removed 0 system components and 3 components in 1 of 2 accounts, space freed not known, failed 1: account alice: did not finish in time$"),
    ("check mode", report({"vst3": "found"}, [account("alice", components=[component("settings", "found"),
                                                                           component("user-presets", "missing"),
                                                                           component("au-presets", "missing")])]),
     0, True, "would-remove", r"^h: would remove 1 system component and 1 component in 1 of 1 account, space to free not known$"),
    ("nothing installed", report({}, [account("alice", components=[component(n, "not-installed") for n in CATALOG["home"]])]),
     0, False, "nothing-to-do", r"^h: nothing to do, no component installed in the system or in 1 of 1 account$"),
]
for case, text, rc, check_mode, status, pattern in CASES:
    result = fleet.judge_report(rc, text, check_mode, CATALOG)
    line = fleet.line("h", result)
    check(case, result["status"] == status, "status %s, not %s" % (result["status"], status))
    check(case, re.search(pattern, line) is not None, "line %r does not match %r" % (line, pattern))
    check(case, not RAW_CONTROL.search(line + result["reason"] + "".join(result["details"])), "raw control in %r" % line)

check_result = fleet.judge_report(0, CASES[8][1], True, CATALOG)
check("check mode names what would go", check_result["details"] == ["system: vst3", "account alice: settings"],
      str(check_result["details"]))
check("check mode's diff", (check_result["diff"]["before"], check_result["diff"]["after"]) == ("vst3\nalice: settings\n", ""),
      str(check_result["diff"]))
check("no catalog", fleet.judge_report(0, CASES[0][1], False, None)["status"] == "no-report", "judged without a catalog")

# --- The space: as du -h writes it, what would go in check mode, and the fleet's total.
SIZES = {0: "0", 1023: "1023", 1024: "1.0K", 1025: "1.1K", 8192: "8.0K", 10 * 1024: "10K",
         97165312: "93M", 5 * 1024 ** 3 + 1: "5.1G"}
for count, expected in SIZES.items():
    check("size %d" % count, fleet.human_size(count) == expected, "%r, not %r" % (fleet.human_size(count), expected))
sized = json.loads(CASES[8][1])
sized["components"][0]["size"] = 4096
sized["accounts"][0]["components"][0]["size"] = 8192
would = fleet.judge_report(0, json.dumps(sized), True, CATALOG)
check("check mode's space", fleet.line("h", would).endswith(", would free 12K"), fleet.line("h", would))
outcomes = [("a", fleet.judge_report(0, CASES[0][1], False, CATALOG)),
            ("b", fleet.judge_report(0, CASES[1][1], False, CATALOG)),
            ("c", fleet.failure("not-reached", "no route")),
            ("d", fleet.failure("timed-out", "no answer within 10 s"))]
total = fleet.fleet_total(outcomes, False)
check("the fleet's total", total == "fleet: 4 hosts, removed 11 components in 2 accounts, freed 93M "
      "(space not known on 2 hosts)", total)
table_rows = list(csv.DictReader(io.StringIO(fleet.table_text(outcomes))))
check("the table's space", [row["freed_bytes"] for row in table_rows] == ["97165312", "unknown", "", ""],
      str([row["freed_bytes"] for row in table_rows]))
check("not JSON", fleet.judge_report(0, "garbage", False, CATALOG) is None, "garbage judged as a report")

# --- The table: hostile inventory names and reasons, read back as a spreadsheet would.
rows = [("=HYPERLINK(\"http://x\")", fleet.failure("not-reached", "-1+1\x1b[2K")),
        ("h\n02", fleet.judge_report(1, forged_reason, False, CATALOG)),
        ("@h03", fleet.failure("program-missing", "+x is not on the host"))]
table = fleet.table_text(rows)
cells = [cell for row in csv.reader(io.StringIO(table)) for cell in row]
check("the table", len(table.splitlines()) == 4, "not one line per host: %r" % table)
check("the table", not [c for c in cells if c.startswith(("=", "+", "-", "@", "\t", "\r"))], "a formula: %r" % cells)
check("the table", not RAW_CONTROL.search(table.replace("\n", "")), "a raw control character: %r" % table)
check("the table", "'=HYPERLINK(\"http://x\")" in cells and "h\\n02" in cells, "the hosts read %r" % cells)

# --- Report files: any inventory name stays inside the folder, under a name of its own.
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
    name = fleet.report_file_name(host)
    check(repr(host), name == expected, "%r, not %r" % (name, expected))
    check(repr(host), "/" not in name and "\0" not in name and not name.startswith("."),
          "%r may leave the folder or hide" % name)
check("distinct names", len({fleet.report_file_name(host) for host in NAMES}) == len(NAMES),
      "two inventory names share a report file")

with tempfile.TemporaryDirectory() as folder:
    target = os.path.join(folder, "target")
    with open(target, "w") as stream:
        stream.write("untouched\n")
    reports = os.path.join(folder, "reports")
    os.mkdir(reports)
    os.symlink(target, os.path.join(reports, "h01.json"))
    fleet.write_file(reports, "h01.json", '{"version": 1}\n')
    check("a link at the report's name", open(target).read() == "untouched\n", "the link was followed")
    check("a link at the report's name", not os.path.islink(os.path.join(reports, "h01.json"))
          and open(os.path.join(reports, "h01.json")).read() == '{"version": 1}\n', "the report is not in place")
    check("no temporary file left", sorted(os.listdir(reports)) == ["h01.json"], str(os.listdir(reports)))

# glintwave_accounts as the role takes it, and the command line's options it comes to; None is a
# refusal before anything runs on a host.
ACCOUNTS = [
    ("all", ["--all-users"]),
    (["all"], ["--all-users"]),
    ("none", []),
    ([], []),
    (" alice, bob ,", ["--user", "alice", "bob"]),
    (["alice", "svc$"], ["--user", "alice", "svc$"]),
    ("alice", ["--user", "alice"]),
    (None, None),
    ("", None),
    (" , ", None),
    ("-rf", None),
    (["alice", "--all-users"], None),
    (["alice", "all"], None),
    ("none,bob", None),
    (["alice", 7], None),
    ({"alice": 1}, None),
    (7, None),
    ("a b", None),
]
for accounts, expected in ACCOUNTS:
    options = fleet.account_options(accounts)
    check("accounts %r" % (accounts,), options == expected, "%r, not %r" % (options, expected))

if failures:
    sys.exit(1)
print("fleet summary: all checks passed")
