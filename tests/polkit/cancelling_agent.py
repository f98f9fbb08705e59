#!/usr/bin/python3
"""A polkit authentication agent that answers every request the way a desktop agent's Cancel
button does, for one process, and records what it was asked.

It registers with polkitd on the system bus for the process PID (a unix-process subject with
its start time), creates READY once polkitd has accepted it, and then answers each
BeginAuthentication with org.freedesktop.PolicyKit1.Error.Cancelled, which polkitd reports to
the caller as a dismissal. Each request is appended to RECORD as one JSON object per line with
the action ID, the message, the details and the identities offered.

Usage: cancelling_agent.py PID RECORD READY
"""
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

AGENT_PATH = "/org/glintwave/test/CancellingAgent"
AGENT_XML = """
<node>
  <interface name="org.freedesktop.PolicyKit1.AuthenticationAgent">
    <method name="BeginAuthentication">
      <arg type="s" name="action_id" direction="in"/>
      <arg type="s" name="message" direction="in"/>
      <arg type="s" name="icon_name" direction="in"/>
      <arg type="a{ss}" name="details" direction="in"/>
      <arg type="s" name="cookie" direction="in"/>
      <arg type="a(sa{sv})" name="identities" direction="in"/>
    </method>
    <method name="CancelAuthentication">
      <arg type="s" name="cookie" direction="in"/>
    </method>
  </interface>
</node>
"""


def start_time(pid: int) -> int:
    """The process's start time in clock ticks since boot, as polkit identifies a process."""
    with open(f"/proc/{pid}/stat") as stat:
        # The command name may hold spaces and parentheses; the fields after it are plain.
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[19])


def main() -> None:
    pid, record, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    # The agent's language: polkitd words the prompt it passes in this locale.
    locale = sys.argv[4] if len(sys.argv) > 4 else "C"
    bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "CancelAuthentication":
            invocation.return_value(None)
            return
        action_id, message, _icon, details, cookie, identities = parameters.unpack()
        with open(record, "a") as out:
            entry = {
                "action_id": action_id,
                "message": message,
                "details": details,
                "cookie": cookie,
                "identities": [[kind, dict(props)] for kind, props in identities],
            }
            out.write(json.dumps(entry, sort_keys=True) + "\n")
        invocation.return_dbus_error(
            "org.freedesktop.PolicyKit1.Error.Cancelled", "The user dismissed the dialog"
        )

    interface = Gio.DBusNodeInfo.new_for_xml(AGENT_XML).interfaces[0]
    bus.register_object(AGENT_PATH, interface, on_call, None, None)

    subject = (
        "unix-process",
        {
            "pid": GLib.Variant("u", pid),
            "start-time": GLib.Variant("t", start_time(pid)),
        },
    )
    bus.call_sync(
        "org.freedesktop.PolicyKit1",
        "/org/freedesktop/PolicyKit1/Authority",
        "org.freedesktop.PolicyKit1.Authority",
        "RegisterAuthenticationAgent",
        GLib.Variant("((sa{sv})ss)", (subject, locale, AGENT_PATH)),
        None,
        Gio.DBusCallFlags.NONE,
        10000,
        None,
    )
    open(ready, "w").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
