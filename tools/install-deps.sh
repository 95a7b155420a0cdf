#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  libusb-dev libudev-dev umockdev libumockdev-dev \
  qt6-base-dev xvfb xauth \
  srecord binutils python3
# The end-to-end tests' machine: Debian's kernel under qemu, a busybox
# initramfs, udevd, and the tools that build its image.
$SUDO apt-get install -y -q --no-install-recommends \
  linux-image-amd64 qemu-system-x86 busybox-static udev kmod cpio xz-utils
