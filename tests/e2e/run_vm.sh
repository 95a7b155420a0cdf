#!/bin/sh
# Runs one job in the test machine: Debian's kernel under qemu (TCG), the
# host's root shared read-only, OUT shared writable as /e2e. The job is a
# command line run by sh in the guest as root; its exit status becomes ours.
# qemu is killed when the run exceeds its budget.
#   run_vm.sh IMAGE_DIR OUT_DIR SECONDS COMMAND...
set -eu
image=$1 out=$2 budget=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$out"
mkdir -p "$out"
{
  echo "E2E_GUEST_TIMEOUT=$budget"
  env | grep '^E2E_' | sed 's/^\([^=]*\)=\(.*\)$/\1='"'"'\2'"'"'/'
} > "$out/environment"
for word in "$@"; do
  printf "'%s' " "$word"
done > "$out/job"

# The guest counts its budget from its second stage; the boot comes on top.
# Two processors, so that the emulated keyboard runs beside the tool as a real
# one does, rather than taking turns with it.
timeout -s KILL "$((budget + 40))" qemu-system-x86_64 \
  -accel tcg,thread=multi -m 1024 -smp 2 \
  -nographic -no-reboot -nic none \
  -kernel "$image/vmlinux" -initrd "$image/initramfs.cpio" \
  -append "console=ttyS0 loglevel=4 panic=-1 e2e_stage2=$here/vm/stage2.sh" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$out,mount_tag=e2e,security_model=none" \
  < /dev/null 2>&1 |
  # The firmware clears the screen; only the text is of use in a log.
  sed 's/\x1b\[[?0-9;]*[A-Za-z]//g; s/\x1bc//g'

if [ ! -s "$out/status" ]; then
  echo "e2e: the machine ended without a result (killed after ${budget}s + boot?)"
  exit 1
fi
exit "$(cat "$out/status")"
