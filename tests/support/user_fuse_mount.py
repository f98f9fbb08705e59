#!/usr/bin/python3
"""A small FUSE file system served straight on /dev/fuse, mounted the way fusermount mounts one
for an ordinary user (the mount carries that user's user_id, and allow_other): it claims that
every folder in it belongs to root with mode 0755, as a hostile user's file system may, answers
removals as if they succeeded, and writes one line per request it gets to a record file: the
request, the id of the user whose process sent it, the node and the name. With "silent" it
answers nothing after the mount, as a hostile or hung server would: whoever looks at it waits, and
a process with a request in flight ends only once the server goes away. It needs root (to mount)
and ends when the mount goes away, or at SIGTERM, which takes the mount with it.

Usage: user_fuse_mount.py MOUNT_POINT USER_ID RECORD [silent]
It prints "mounted" on standard output once the mount is in place.
"""
import ctypes
import errno
import os
import select
import signal
import stat
import struct
import sys

mount_point, user_id, record_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
silent = sys.argv[4:] == ["silent"]

LOOKUP, FORGET, GETATTR, UNLINK, RMDIR, INIT = 1, 2, 3, 10, 11, 26
OPENDIR, READDIR, RELEASEDIR, ACCESS, INTERRUPT, BATCH_FORGET = 27, 28, 29, 34, 36, 42
NO_REPLY = {FORGET, INTERRUPT, BATCH_FORGET}
NAMES = {LOOKUP: "lookup", GETATTR: "getattr", UNLINK: "unlink", RMDIR: "rmdir", INIT: "init",
         OPENDIR: "opendir", READDIR: "readdir", RELEASEDIR: "releasedir", ACCESS: "access",
         FORGET: "forget", INTERRUPT: "interrupt", BATCH_FORGET: "batch-forget"}
IN_HEADER = struct.Struct("<IIQQIIIHH")
OUT_HEADER = struct.Struct("<IiQ")
MS_NOSUID, MS_NODEV, MNT_DETACH = 2, 4, 2


def folder_attributes(node):
    """fuse_attr: a folder of root's, mode 0755, whatever the truth."""
    return struct.pack("<QQQQQQIIIIIIIIII", node, 4096, 8, 0, 0, 0, 0, 0, 0,
                       stat.S_IFDIR | 0o755, 2, 0, 0, 0, 4096, 0)


def reply(device, unique, error=0, body=b""):
    os.write(device, OUT_HEADER.pack(OUT_HEADER.size + len(body), -error, unique) + body)


device = os.open("/dev/fuse", os.O_RDWR)
libc = ctypes.CDLL(None, use_errno=True)
options = f"fd={device},rootmode=40000,user_id={user_id},group_id={user_id},allow_other"
if libc.mount(b"user-fuse", mount_point.encode(), b"fuse.user-fuse", MS_NOSUID | MS_NODEV,
              options.encode()) != 0:
    sys.exit(f"mount: {os.strerror(ctypes.get_errno())}")


def go_away(*_):
    """Detaches the mount and ends; the requests in flight then fail for those who sent them."""
    libc.umount2(mount_point.encode(), MNT_DETACH)
    os._exit(0)


# SIGTERM must end the server whenever it comes. Python runs a handler only between two steps of
# its own, so a signal that came just before a read of the device began would wait for the next
# request, which a silent server may never get: the signal also wakes a select over the device.
woken, wake = os.pipe()
os.set_blocking(wake, False)
signal.set_wakeup_fd(wake)
signal.signal(signal.SIGTERM, go_away)
print("mounted", flush=True)

record = open(record_path, "a", buffering=1)
next_node = 2
while True:
    if woken in select.select([device, woken], [], [])[0]:
        go_away()
    try:
        request = os.read(device, 1 << 20)
    except OSError as error:
        if error.errno == errno.EINTR:
            continue
        break  # ENODEV: the mount went away
    _, opcode, unique, node, uid, *_ = IN_HEADER.unpack_from(request)
    data = request[IN_HEADER.size:]
    name = data.split(b"\0", 1)[0].decode(errors="replace") if opcode in (
        LOOKUP, UNLINK, RMDIR) else ""
    record.write(f"{NAMES.get(opcode, opcode)} uid={uid} {node} {name}".rstrip() + "\n")
    if opcode in NO_REPLY or (silent and opcode != INIT):
        continue
    if opcode == INIT:
        # fuse_init_out of protocol 7.31: no optional features.
        reply(device, unique, body=struct.pack("<IIIIHHIIHHI7I", 7, 31, 0, 0, 0, 0, 4096, 1, 0,
                                               0, 0, *[0] * 7))
    elif opcode == LOOKUP:
        # Every name is another folder of root's.
        body = struct.pack("<QQQQII", next_node, 0, 0, 0, 0, 0) + folder_attributes(next_node)
        next_node += 1
        reply(device, unique, body=body)
    elif opcode == GETATTR:
        reply(device, unique, body=struct.pack("<QII", 0, 0, 0) + folder_attributes(node))
    elif opcode == OPENDIR:
        reply(device, unique, body=struct.pack("<QII", 0, 0, 0))
    elif opcode in (READDIR, RELEASEDIR, ACCESS, UNLINK, RMDIR):
        reply(device, unique)
    else:
        reply(device, unique, errno.ENOSYS)
