#!/usr/bin/python3
"""A journal socket of the test's own, where libsystemd sends a program's entries when the folder
is bound at /run/systemd/journal (run-sandboxed.sh --journal FOLDER): it binds FOLDER/socket and
decodes the native protocol. As a module it gives JournalSocket; as a program it records every
entry, as one JSON object a line ({"NAME": ["value", ...]}), to OUTPUT until it is terminated.

Usage: journal_socket.py FOLDER OUTPUT
"""
import json
import os
import select
import signal
import socket
import struct
import sys


def decode(payload):
    """One datagram of the native protocol: NAME=value lines, or NAME, a line feed, the value's
    length as 64-bit little-endian, the value and a line feed. Each name maps to its values."""
    fields, at = {}, 0
    while at < len(payload):
        end = payload.index(b"\n", at)
        line = payload[at:end]
        if b"=" in line:
            name, value = line.split(b"=", 1)
            at = end + 1
        else:
            name = line
            (size,) = struct.unpack_from("<Q", payload, end + 1)
            value = payload[end + 9:end + 9 + size]
            at = end + 9 + size + 1
        fields.setdefault(name.decode(), []).append(value.decode("utf-8", "surrogateescape"))
    return fields


class JournalSocket:
    """The journal's socket: every entry sent to it, decoded. A sender waits while the socket's
    short queue is full, so whoever runs a program reads it meanwhile (receive)."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "socket")
        if os.path.lexists(self.path):
            os.unlink(self.path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.path)
        os.chmod(self.path, 0o666)
        self.entries = []

    def receive(self, wait):
        """Reads what waits in the queue, for at most `wait` seconds when nothing does."""
        ready, _, _ = select.select([self.sock], [], [], wait)
        while ready:
            data, ancillary, _, _ = self.sock.recvmsg(1 << 20, socket.CMSG_SPACE(4))
            for level, kind, fd_bytes in ancillary:
                # A large entry comes as a sealed memory file.
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fd = struct.unpack("i", fd_bytes[:4])[0]
                    data = os.pread(fd, 1 << 24, 0)
                    os.close(fd)
            self.entries.append(decode(data))
            ready, _, _ = select.select([self.sock], [], [], 0)

    def take(self):
        """Every entry since the last take."""
        self.receive(0)
        taken, self.entries = self.entries, []
        return taken

    def close(self):
        self.sock.close()
        os.unlink(self.path)


def record(folder, output):
    journal = JournalSocket(folder)
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    with open(output, "a") as out:
        while not stop:
            journal.receive(0.1)
            for entry in journal.take():
                out.write(json.dumps(entry) + "\n")
                out.flush()
    journal.close()


if __name__ == "__main__":
    record(sys.argv[1], sys.argv[2])
