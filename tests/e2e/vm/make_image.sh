#!/bin/sh
# Builds what the test machine boots into DIR: the kernel of Debian's
# linux-image package, uncompressed so that qemu starts it directly (PVH),
# and a busybox initramfs with the modules that mount the host's root.
#   make_image.sh DIR
set -eu
export LC_ALL=C
dir=$1
here=$(cd "$(dirname "$0")" && pwd)

kernel=$(ls /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
[ -n "$kernel" ] || { echo "no kernel in /boot: install linux-image-amd64" >&2; exit 1; }
version=${kernel#/boot/vmlinuz-}
[ -x /bin/busybox ] || { echo "no /bin/busybox: install busybox-static" >&2; exit 1; }

rm -rf "$dir"
mkdir -p "$dir/root/bin" "$dir/root/modules" "$dir/root/dev" \
  "$dir/root/proc" "$dir/root/sys"
cp /bin/busybox "$dir/root/bin/"
cp "$here/init" "$dir/root/init"
chmod 0755 "$dir/root/init"
# modprobe lists each module after those it needs.
for module in virtio_pci 9pnet_virtio 9p overlay; do
  modprobe -S "$version" --show-depends "$module"
done | awk '$1 == "insmod" && !seen[$2]++ { print $2 }' |
while read -r file; do
  cp "$file" "$dir/root/modules/"
  basename "$file" >> "$dir/root/modules/order"
done
(cd "$dir/root" && find . | cpio -o -H newc --quiet) > "$dir/initramfs.cpio"
rm -rf "$dir/root"

# The bzImage wraps an xz-compressed ELF kernel; booting that ELF skips the
# firmware's loader and the decompression, seconds under emulation.
offset=$(grep -abo "$(printf '\3757zXZ')" "$kernel" | head -n 1 | cut -d: -f1)
if [ -n "$offset" ] &&
   tail -c +"$((offset + 1))" "$kernel" | xz -dc --single-stream \
     > "$dir/vmlinux" 2>/dev/null &&
   [ "$(head -c 4 "$dir/vmlinux" | od -An -c | tr -d ' ')" = "177ELF" ]; then
  :
else
  rm -f "$dir/vmlinux"
  cp "$kernel" "$dir/vmlinux"
fi
echo "$version" > "$dir/version"
