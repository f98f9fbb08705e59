#!/bin/sh
# Stands in for grep inside the sandbox: writes the environment it was given to
# /tmp/grep-environment and what its open descriptors lead to to /tmp/grep-descriptors, reads its
# input and matches nothing.
env >/tmp/grep-environment
for descriptor in /proc/$$/fd/*; do readlink "$descriptor"; done >/tmp/grep-descriptors
cat >/dev/null
exit 1
