#!/bin/sh
# Runs a test program with umockdev's preload. A sanitizer runtime that is not
# first in the library list is expected here, so ASan is told not to mind;
# ThreadSanitizer is told what libudev does on its own.
here=$(dirname "$0")
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$here/tsan.supp"
export ASAN_OPTIONS TSAN_OPTIONS
exec umockdev-wrapper "$@"
