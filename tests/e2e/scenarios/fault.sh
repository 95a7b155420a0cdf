#!/bin/sh
# The device falls silent in the middle of a run: ordwell-cli must end with
# the step's error code after its 2000 ms wait, send nothing more, and hang
# nowhere. Arguments are groups of six, one run each:
#   fault.sh NAME KEYBOARD_IDS BOOT_IDS REPORT_LENGTH REPLIES CODE ...
# REPLIES is how many commands the device answers; CODE the expected code.
. "$(dirname "$0")/lib.sh"

while [ $# -ge 6 ]; do
  name=$1 keyboard=$2 boot=$3 length=$4 replies=$5 code=$6
  shift 6
  echo "e2e: --- $name: silent after $replies replies, $length-byte reports"
  check "$name: the keyboard enumerates with usbhid on interface 0" \
    emulator_start "$name" --keyboard "$keyboard" --boot "$boot" \
      --report-length "$length" --fail-after "$replies"
  started=$(date +%s)
  LANG=C timeout -s INT -k 10 120 "$E2E_CLI" --log "$name.log" \
    > "$name.out" 2>&1
  status=$?
  elapsed=$(($(date +%s) - started))
  emulator_stop
  grep -v '^Updating: [0-9]*%$' "$name.out" | cat - "$name.stats" |
    sed 's/^/e2e:      /'
  check "$name: ordwell-cli fails (exit $status) on its own, in ${elapsed}s" \
    [ "$status" != 0 -a "$status" -lt 124 -a "$elapsed" -lt 60 ]
  check "$name: it reports (Error code $code)" \
    grep -qF "(Error code $code)" "$name.out"
  check "$name: nothing is sent after the unanswered command" \
    [ "$(value "$name.stats" commands)" = $((replies + 1)) ]
done
finish_scenario
