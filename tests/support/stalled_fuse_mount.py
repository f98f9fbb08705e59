#!/usr/bin/python3
"""A FUSE file system that never answers, mounted the way fusermount mounts one for an ordinary
user (the mount carries that user's user_id, and allow_other): it opens /dev/fuse, mounts it and
never reads a request, so that every look into the mount waits until this process ends. It needs
root (to mount); it prints "mounted" once the mount is in place and then waits to be killed.

Usage: stalled_fuse_mount.py MOUNT_POINT USER_ID GROUP_ID
"""
import ctypes
import os
import signal
import sys

mount_point, user_id, group_id = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
MS_NOSUID, MS_NODEV = 2, 4
device = os.open("/dev/fuse", os.O_RDWR)
libc = ctypes.CDLL(None, use_errno=True)
options = "fd=%d,rootmode=40755,user_id=%d,group_id=%d,allow_other" % (device, user_id, group_id)
if libc.mount(b"stalled-fuse", mount_point.encode(), b"fuse.stalled-fuse", MS_NOSUID | MS_NODEV,
              options.encode()) != 0:
    sys.exit("mount: %s" % os.strerror(ctypes.get_errno()))
print("mounted", flush=True)
while True:
    signal.pause()
