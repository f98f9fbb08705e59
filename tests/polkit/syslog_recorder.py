#!/usr/bin/python3
"""Serves a syslog socket and appends each message it gets to a file, one line per message
with its line breaks escaped as "\\n", so that a test can see what a daemon or pkexec logged.

Usage: syslog_recorder.py SOCKET FILE
"""
import os
import socket
import sys


def main() -> None:
    path, record = sys.argv[1], sys.argv[2]
    server = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    server.bind(path)
    os.chmod(path, 0o666)
    with open(record, "ab", buffering=0) as out:
        while True:
            message = server.recv(1 << 20)
            out.write(message.rstrip(b"\0\n").replace(b"\n", b"\\n") + b"\n")


if __name__ == "__main__":
    main()
