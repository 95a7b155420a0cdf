#!/bin/sh
# Second stage of the test machine, as init on the overlay root: the mounts
# and services a Debian system would have, udevd, the USB gadget stack and
# the HID drivers; then the run's job (/e2e/job) under a watchdog. The job's
# exit status is left in /e2e/status, and the machine resets itself.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
set -a
. /e2e/environment
set +a

finish() {
  echo "$1" > /e2e/status
  sync
  echo b > /proc/sysrq-trigger
}

# Nothing here may outlive the run's budget.
(sleep "$E2E_GUEST_TIMEOUT"; echo "e2e: guest watchdog fired after ${E2E_GUEST_TIMEOUT}s"
 finish 124) &

mount -t tmpfs -o mode=0755 run /run
# /tmp stays the overlay of the host's: the tree under test may live there.
chmod 1777 /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs shm /dev/shm
hostname ordwell-e2e

/lib/systemd/systemd-udevd --daemon || finish 125

# Without udevd's coldplug nothing loads these by itself.
for module in dummy_hcd libcomposite usb_f_hid usbhid hid-generic; do
  modprobe "$module" || finish 125
done
mount -t configfs configfs /sys/kernel/config || finish 125

cd /e2e
sh /e2e/job
finish $?
