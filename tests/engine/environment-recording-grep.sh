#!/bin/sh
# Stands in for grep inside the sandbox: writes the environment it was given to
# /tmp/grep-environment, reads its input and matches nothing.
env >/tmp/grep-environment
cat >/dev/null
exit 1
