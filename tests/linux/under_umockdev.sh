#!/bin/sh
# Runs a test program with umockdev's preload. A sanitizer runtime that is not
# first in the library list is expected here, so ASan is told not to mind.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export ASAN_OPTIONS
exec umockdev-wrapper "$@"
