#!/bin/sh
# with_own_processes.sh <unshare> <ip> <command> [<argument>...]: runs the command in process
# and network namespaces of its own, with its own /proc and a loopback interface of its own, so
# that it and what it starts see only each other's processes and ports. The small programs
# refuse to work while any program named like the product's runs, and the tests run those
# programs while other test suites on the same machine may be running the game program. Where
# the system allows no new namespace (as root, or through a user namespace), the command runs as
# it is and the ctest locks are all there is.
# What runs inside is told so (VELKOR_OWN_PROCESS_NAMESPACE): a virtual display started there
# cannot tell the lock files of the machine's other display servers from stale ones
# (cmake/with_virtual_display.sh).
# A shell is the namespace's first process: it collects the processes left without a parent,
# and the command does not take that role, in which signals without a handler do not reach
# it. When the command ends, the kernel ends whatever it left behind in the namespace.
unshare=$1
ip=$2
shift 2
for mode in "" "--user --map-root-user"; do
    # shellcheck disable=SC2086
    if "$unshare" $mode --net --pid --fork --mount-proc "$ip" link set lo up 2>/dev/null; then
        VELKOR_OWN_PROCESS_NAMESPACE=1 exec "$unshare" $mode --net --pid --fork --kill-child --mount-proc /bin/sh -c \
            '"$0" link set lo up && "$@"; status=$?; exit $status' "$ip" "$@"
    fi
done
exec "$@"
