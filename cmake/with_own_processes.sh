#!/bin/sh
# with_own_processes.sh <unshare> <command> [<argument>...]: runs the command in a process
# namespace of its own with its own /proc, so that it and what it starts see only each other's
# processes. The small programs refuse to work while any program named like the product's runs,
# and the tests run those programs while other test suites on the same machine may be running
# the game program. Where the system allows no new namespace (as root, or through a user
# namespace), the command runs as it is and the ctest lock on such programs is all there is.
# A shell is the namespace's first process: it collects the processes left without a parent,
# and the command does not take that role, in which signals without a handler do not reach
# it. When the command ends, the kernel ends whatever it left behind in the namespace.
unshare=$1
shift
for mode in "" "--user --map-root-user"; do
    # shellcheck disable=SC2086
    if "$unshare" $mode --pid --fork --mount-proc true 2>/dev/null; then
        exec "$unshare" $mode --pid --fork --kill-child --mount-proc /bin/sh -c '"$@"; status=$?; exit $status' sh "$@"
    fi
done
exec "$@"
