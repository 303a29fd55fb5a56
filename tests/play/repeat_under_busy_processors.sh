#!/usr/bin/env bash
# Runs play runs one at a time, each several times in a row, on the processors given with a busy
# loop pinned on every one of them: a lockstep run must pass and compute the same records however
# little of the machine it gets. Each run's records go to <records>/<repetition>/ (the fixture's
# VELKOR_PLAY_RUN_RECORDS); tests/play/compare_run_records.py then compares the repetitions with a
# run on a quiet machine.
#
#   repeat_under_busy_processors.sh <build folder> <processors> <times> <records> <test name>...
#
# <processors> is a taskset list ("0,1"). A test that fails is not run again: the rest of its
# repetitions are skipped and the script ends with status 1 once the other tests have run.
set -uo pipefail
if [ "$#" -lt 5 ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
build=$1 processors=$2 times=$3 records=$4
shift 4
mkdir -p "$records"

busy=()
for processor in ${processors//,/ }; do
  taskset -c "$processor" sh -c 'while :; do :; done' &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT

failed=0
for test in "$@"; do
  # The name as a whole, every character of it taken literally.
  pattern="^$(printf '%s' "$test" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
  for repetition in $(seq 1 "$times"); do
    started=$SECONDS
    if VELKOR_PLAY_RUN_RECORDS="$records/$repetition" taskset -c "$processors" \
        ctest --test-dir "$build" -R "$pattern" --output-on-failure --timeout 3600 > "$records/last.log" 2>&1 &&
       grep -q "100% tests passed, 0 tests failed out of 1$" "$records/last.log"; then
      echo "passed $repetition/$times in $((SECONDS - started)) s: $test"
    else
      echo "FAILED $repetition/$times after $((SECONDS - started)) s: $test"
      cat "$records/last.log"
      failed=1
      break
    fi
  done
done
exit "$failed"
