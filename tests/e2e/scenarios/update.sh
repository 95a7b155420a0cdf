#!/bin/sh
# One whole update with the real ordwell-cli against the emulated keyboard,
# between two runs of the raw transport over the same device for comparison:
#   update.sh NAME LOCALE KEYBOARD_IDS BOOT_IDS REPORT_LENGTH EXCHANGES
#             FIRST LAST IMAGE_HEX
# EXCHANGES is the count of the tool's run; FIRST..LAST (hexadecimal) is the
# region of the image its protocol sends. E2E_CLI is the tool.
. "$(dirname "$0")/lib.sh"

raw_transport "$1-raw" "$3" "$4" "$5" "$6"

name=$1 locale=$2 keyboard=$3 boot=$4 length=$5 exchanges=$6
first=$(($7)) last=$(($8)) hex=$9

echo "e2e: --- $name: ordwell-cli, locale $locale, keyboard $keyboard," \
  "boot-mode device $boot, $length-byte reports"
# The image as 16 KiB; a resource may end in a NUL after its last record.
check "$name: the image reads as Intel HEX" sh -c \
  "tr -d '\\000' < '$hex' |
   srec_cat - -Intel -crop 0 0x4000 -fill 0xFF 0 0x4000 -o image.bin -Binary"
check "$name: the keyboard enumerates with usbhid on interface 0" \
  emulator_start "$name" --keyboard "$keyboard" --boot "$boot" \
    --report-length "$length"
check "$name: ordwell-cli --detect finds the keyboard" \
  env -u LC_ALL -u LC_MESSAGES LANG="$locale" "$E2E_CLI" --detect
"$E2E_BIN/arrival_watch" --boot "${boot%:*}" --opener ordwell-cli \
  > "$name.arrival" &
watch_pid=$!
# The tool writes to the machine's own disk, as it would on a real one: each
# line it flushes into the shared folder would be a round trip to the host.
own_disk=/run/e2e-$name
mkdir -p "$own_disk"
started=$(date +%s%N)
env -u LC_ALL -u LC_MESSAGES LANG="$locale" \
  timeout -s INT -k 10 120 "$E2E_CLI" --log "$own_disk/$name.log" \
    > "$own_disk/$name.out" 2>&1
status=$?
ended=$(date +%s%N)
emulator_stop
kill -TERM "$watch_pid" 2>/dev/null
wait "$watch_pid"
cp "$own_disk/$name.log" "$own_disk/$name.out" .

# The bar's steps aside, what the tool printed and what the device saw.
grep -v '^Updating: [0-9]*%$' "$name.out" | cat - "$name.stats" "$name.arrival" |
  sed 's/^/e2e:      /'
check "$name: ordwell-cli exits with 0" [ "$status" = 0 ]
check "$name: it ends with \"The update is complete !\"" \
  grep -q "The update is complete !" "$name.out"
check "$name: the log shows the filter installed" \
  grep -q "过滤驱动安装完成" "$name.log"
check "$name: the log shows the filter entered in the interface's list" \
  grep -q "重新添加SPDRP_UPPERFILTERS项" "$name.log"
check "$name: the log shows usbhid (HidUsb) driving interface 0 before" \
  grep -qi "SPDRP_SERVICE字符串：HidUsb" "$name.log"
check "$name: interface 0 was off usbhid when the boot-mode request came" \
  [ -n "$(value "$name.stats" handoff)" -a \
    "$(value "$name.stats" iface0_driver_at_handoff)" != usbhid ]
check "$name: the keyboard received AA 55 00 00 00 00 00 00" \
  [ "$(value "$name.stats" handoff)" = aa55000000000000 ]
check "$name: $exchanges exchanges ending with the complete command" \
  [ "$(value "$name.stats" commands)" = "$exchanges" -a \
    "$(value "$name.stats" completed)" = 1 ]
check "$name: the memory equals the image from $7 to $8" \
  cmp -i "$first" -n "$((last - first + 1))" image.bin "$name.memory"

mean_ns=$(value "$name.stats" exchange_ns)
median_ns=$(value "$name.stats" exchange_ns_median)
# The raw loop once more after the tool: against the average of the raw runs
# on either side, the comparison does not hang on how the machine drifted
# while the tool ran.
before_mean_ns=$raw_mean_ns before_median_ns=$raw_median_ns
before_open_ns=$raw_open_ns
raw_transport "$name-raw-after" "$keyboard" "$boot" "$length" "$exchanges"
name=$1
raw_mean_ns=$(((before_mean_ns + raw_mean_ns) / 2))
raw_median_ns=$(((before_median_ns + raw_median_ns) / 2))
raw_open_ns=$(((before_open_ns + raw_open_ns) / 2))
echo "e2e: $name exchange with ordwell-cli against raw hidraw: mean" \
  "$(ms "$mean_ns") / $(ms "$raw_mean_ns") ms, ratio $(ratio "$mean_ns" "$raw_mean_ns");" \
  "median $(ms "$median_ns") / $(ms "$raw_median_ns") ms," \
  "ratio $(ratio "$median_ns" "$raw_median_ns") (goal 1.05 or less)"
# The open returns only after the kernel's own share (usbhid waits 50 ms in
# it); what is left is the tool's reaction.
open_ns=$(value "$name.arrival" udev_to_open_ns)
echo "e2e: $name arrival: udevd's event $(ms "$(value "$name.arrival" kernel_to_udev_ns)") ms" \
  "after the kernel's; port open $(ms "$open_ns") ms after udevd's event," \
  "of which the kernel's open $(ms "$raw_open_ns") ms (raw loop);" \
  "the tool's reaction $(ms "$((open_ns - raw_open_ns))") ms (goal 50 ms or less)"
echo "e2e: $name whole run: $(ms $((ended - started))) ms"
finish_scenario
