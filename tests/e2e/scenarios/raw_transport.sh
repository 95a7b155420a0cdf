#!/bin/sh
# The transport without the tool, for both boot-mode variants: the boot-mode
# request sent by hand through libusb 0.1 (refused while usbhid holds
# interface 0, taken once it is unbound), the emulator turning into the
# boot-mode device, and a loop of raw hidraw exchanges with it.
. "$(dirname "$0")/lib.sh"

raw_transport raw64 2f8c:71a5:0100 6e29:3b17:0101 64 283
raw_transport raw8 2f8c:71a5:0100 5a3d:9d40:0102 8 2161
finish_scenario
