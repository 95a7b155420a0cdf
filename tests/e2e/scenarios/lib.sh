# Helpers of the guest-side scenarios: the keyboard emulator in the
# background, its key=value results and a tally of checks.
# E2E_BIN is the build folder of the harness's programs.

failures=0

# check DESCRIPTION COMMAND...: runs the test command and tallies it.
check() {
  description=$1
  shift
  if "$@"; then
    echo "e2e: ok   $description"
  else
    echo "e2e: FAIL $description"
    failures=$((failures + 1))
  fi
}

# value FILE KEY: the value of KEY in a key=value file, empty if absent.
value() {
  sed -n "s/^$2=//p" "$1" 2>/dev/null | head -n 1
}

# emulator_start NAME ARGS...: plugs the keyboard and waits until the host
# drives it; NAME.stats and NAME.memory receive its results.
emulator_start() {
  name=$1
  shift
  rm -f "$name.ready"
  "$E2E_BIN/keyboard_emulator" --stats "$name.stats" --memory "$name.memory" \
    --ready "$name.ready" "$@" &
  emulator_pid=$!
  waited=0
  while [ ! -e "$name.ready" ] && kill -0 "$emulator_pid" 2>/dev/null &&
        [ "$waited" -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  [ -e "$name.ready" ]
}

# emulator_stop: tells the emulator to write its results and unplug.
emulator_stop() {
  kill -TERM "$emulator_pid" 2>/dev/null
  wait "$emulator_pid"
}

# ratio A B: A / B with two decimals.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'
}

# ms NANOSECONDS: milliseconds with three decimals.
ms() {
  awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e6 }'
}

# raw_transport NAME KEYBOARD_IDS BOOT_IDS REPORT_LENGTH EXCHANGES: the
# hand-off by hand and a raw hidraw loop; sets raw_mean_ns and
# raw_median_ns, the device's time per exchange, and raw_open_ns, the
# kernel's time to open the boot-mode node.
raw_transport() {
  name=$1 keyboard=$2 boot=$3 length=$4 exchanges=$5
  echo "e2e: --- $name: boot-mode device $boot, $length-byte reports"
  check "$name: the keyboard enumerates with usbhid on interface 0" \
    emulator_start "$name" --keyboard "$keyboard" --boot "$boot" \
      --report-length "$length"
  "$E2E_BIN/raw_transport" --keyboard "${keyboard%:*}" --boot "${boot%:*}" \
    --report-length "$length" --exchanges "$exchanges" > "$name.raw"
  status=$?
  emulator_stop
  sed 's/^/e2e:      /' "$name.raw"
  check "$name: a class request to interface 0 is refused while usbhid holds it" \
    [ "$(value "$name.raw" request_while_bound)" -lt 0 ]
  check "$name: the request goes through once usbhid is unbound" \
    [ "$(value "$name.raw" request_unbound)" = 8 ]
  check "$name: the keyboard received AA 55 00 00 00 00 00 00" \
    [ "$(value "$name.stats" handoff)" = aa55000000000000 ]
  check "$name: interface 0 was off usbhid when the request came" \
    [ "$(value "$name.stats" iface0_driver_at_handoff)" != usbhid ]
  check "$name: usbhid had set the LEDs before" \
    [ "$(value "$name.stats" led_reports)" -ge 1 ]
  check "$name: $exchanges raw exchanges and the complete command" \
    [ "$status" = 0 -a "$(value "$name.stats" commands)" = $((exchanges + 1)) ]
  raw_mean_ns=$(value "$name.stats" exchange_ns)
  raw_median_ns=$(value "$name.stats" exchange_ns_median)
  raw_open_ns=$(value "$name.raw" open_ns)
  echo "e2e: $name raw exchange: mean $(ms "$raw_mean_ns") ms," \
    "median $(ms "$raw_median_ns") ms (device);" \
    "mean $(ms "$(value "$name.raw" exchange_ns_mean)") ms (host)"
}

finish_scenario() {
  if [ "$failures" -ne 0 ]; then
    echo "e2e: $failures check(s) failed"
    return 1
  fi
  echo "e2e: all checks passed"
}
