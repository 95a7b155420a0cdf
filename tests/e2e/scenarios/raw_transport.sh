#!/bin/sh
# The transport without the tool, for both boot-mode variants: the boot-mode
# request sent by hand through libusb 0.1 (refused while usbhid holds
# interface 0, taken once it is unbound), the emulator turning into the
# boot-mode device, and a loop of raw hidraw exchanges with it.
. "$(dirname "$0")/lib.sh"

# transport NAME BOOT_IDS REPORT_LENGTH EXCHANGES
transport() {
  name=$1 boot=$2 length=$3 exchanges=$4
  echo "e2e: --- $name: boot-mode device $boot, $length-byte reports"
  check "$name: the keyboard enumerates with usbhid on interface 0" \
    emulator_start "$name" --keyboard 2f8c:71a5:0100 --boot "$boot" \
      --report-length "$length"
  "$E2E_BIN/raw_transport" --keyboard 2f8c:71a5 --boot "${boot%:*}" \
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
  check "$name: usbhid had set the LEDs before" \
    [ "$(value "$name.stats" led_reports)" -ge 1 ]
  check "$name: $exchanges raw exchanges and the complete command" \
    [ "$status" = 0 -a "$(value "$name.stats" commands)" = $((exchanges + 1)) ]
  check "$name: every report fitted the protocol" \
    [ "$(value "$name.stats" violations)" = 0 ]
  echo "e2e: $name raw exchange: $(ms "$(value "$name.raw" exchange_ns_mean)") ms" \
    "(host), $(ms "$(value "$name.stats" exchange_ns)") ms (device)"
}

transport raw64 6e29:3b17:0101 64 283
transport raw8 5a3d:9d40:0102 8 2161
finish_scenario
