#!/bin/sh
# with_virtual_display.sh <xvfb-run> <command> [<argument>...]: runs the command under a new
# virtual display. The display server is told not to reset when its last client disconnects:
# a program that closes its display connection and opens a new one (SDL does, each time its
# video subsystem is shut down and started again) would otherwise meet a server in the middle
# of its reset, which hangs up on it, and on a loaded machine that reset takes long enough to
# be met.
xvfb_run=$1
shift
exec "$xvfb_run" -a -s "-screen 0 1280x1024x24 -noreset" "$@"
