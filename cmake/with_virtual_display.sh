#!/bin/sh
# with_virtual_display.sh <Xvfb> <xauth> <command> [<argument>...]: runs the command under a
# virtual display of its own, ends the display after it and exits with the command's status.
# The display server chooses a free display number itself and writes it once it takes
# connections (-displayfd), so any number of commands may start displays at once: choosing the
# number before starting the server, as the first without a lock file, let two that started
# together take the same one, and one of them then drew into the other's display or none.
# Only a client given the display's cookie may connect to it.
# In a process namespace of its own (cmake/with_own_processes.sh) the server would take every
# other server's lock file for a stale one (the process it names is not in the namespace) and
# take over that display: there a number from 1000 on is reserved instead, by making a folder in
# the shared temporary folder (which only one maker can do), far above those chosen outside.
# The server is told not to reset when its last client disconnects: a program that closes its
# display connection and opens a new one (SDL does, each time its video subsystem is shut down
# and started again) would otherwise meet a server in the middle of its reset, which hangs up on
# it, and on a loaded machine that reset takes long enough to be met.
set -u
xvfb=$1
xauth=$2
shift 2
folder=$(mktemp -d "${TMPDIR:-/tmp}/virtual-display.XXXXXX") || exit 1
server=
command=
reserved=
finish() {
    for process in $command $server; do
        kill "$process" 2>/dev/null
        wait "$process" 2>/dev/null
    done
    rm -rf "$folder"
    if [ -n "$reserved" ]; then rmdir "$reserved" 2>/dev/null; fi
}
trap 'finish; exit 129' HUP
trap 'finish; exit 130' INT
trap 'finish; exit 143' TERM

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$folder/server-cookie"
: >"$folder/client-cookie"
# The server accepts every cookie in its file, whatever display an entry names: the number is
# not known before the server has started.
"$xauth" -q -f "$folder/server-cookie" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$folder/display-number"
display=
if [ -n "${VELKOR_OWN_PROCESS_NAMESPACE:-}" ]; then
    number=1000
    until mkdir "/tmp/.velkor-display-$number" 2>/dev/null; do number=$((number + 1)); done
    reserved="/tmp/.velkor-display-$number"
    # The reservation makes any lock file left at this number a dead server's.
    rm -f "/tmp/.X$number-lock"
    display=":$number"
fi
# shellcheck disable=SC2086
"$xvfb" $display -displayfd 3 -auth "$folder/server-cookie" -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$folder/display-number" 2>"$folder/server-output" &
server=$!
number=
read -r number <"$folder/display-number"
case "$number" in
    '' | *[!0-9]*)
        echo "with_virtual_display.sh: the virtual display did not start; $xvfb said:" >&2
        cat "$folder/server-output" >&2
        finish
        exit 1
        ;;
esac
"$xauth" -q -f "$folder/client-cookie" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"

# The command runs in the background so that a signal to this script ends it and the display at
# once; its input is this script's, which a background command would not get by default.
DISPLAY=":$number" XAUTHORITY="$folder/client-cookie" "$@" <&0 &
command=$!
wait "$command"
status=$?
command=
finish
exit "$status"
