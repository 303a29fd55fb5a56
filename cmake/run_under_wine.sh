#!/bin/sh
# run_under_wine.sh <wine> <prefix> <program> [<argument>...]: runs a Windows program of the
# Windows build in the wine prefix <prefix>, with wine's own diagnostics off (they would bury
# the program's output) and without the prompts to install wine's .NET and HTML engines, which
# no program here uses.
wine=$1
prefix=$2
shift 2
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" exec "$wine" "$@"
