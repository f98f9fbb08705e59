"""Reaches a host that is a private root folder on the controller's own machine: each command
runs in it through chroot, and files are copied in and out through a shell inside it, so that no
link in the root can lead a copy outside. The host's address is the root folder. Only for the
fleet test, which builds its hosts this way; it needs root."""

import shlex
import subprocess

from ansible.errors import AnsibleError
from ansible.plugins.connection.local import Connection as LocalConnection

DOCUMENTATION = """
name: private_root
short_description: run on a private root folder of this machine through chroot
description:
  - Runs every command with chroot in the folder given as the host's address.
author: Glintwave Uninstaller tests
options: {}
"""


HOST_ENVIRONMENT = "/usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH=/usr/sbin:/usr/bin:/sbin:/bin"


class Connection(LocalConnection):
    transport = "private_root"

    def _root(self):
        return self._play_context.remote_addr

    def exec_command(self, cmd, in_data=None, sudoable=True):
        # A login's environment on the host, as root's SSH session there would have it, and
        # nothing of the controller's.
        inside = "exec /usr/sbin/chroot %s %s /bin/sh -c %s" % (
            shlex.quote(self._root()), HOST_ENVIRONMENT, shlex.quote(cmd))
        return super().exec_command(inside, in_data=in_data, sudoable=sudoable)

    def _inside(self, script, path, **streams):
        finished = subprocess.run(["/usr/sbin/chroot", self._root(), "/bin/sh", "-c", script,
                                   "sh", path], stderr=subprocess.PIPE, check=False, **streams)
        if finished.returncode != 0:
            raise AnsibleError("private_root: %s failed for %s: %s"
                               % (script, path, finished.stderr.decode(errors="replace")))

    def put_file(self, in_path, out_path):
        with open(in_path, "rb") as source:
            self._inside('cat >"$1"', out_path, stdin=source)

    def fetch_file(self, in_path, out_path):
        with open(out_path, "wb") as target:
            self._inside('cat "$1"', in_path, stdout=target)
