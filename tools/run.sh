#!/usr/bin/env bash
# Builds ordwell-cli and runs the update: on the keyboard of the embedded
# profile when one is plugged in (as root, which rebinding its drivers
# needs), else on the simulated keyboard of a modelled machine. Arguments go
# to ordwell-cli (--log FILE, --verbose; with the simulation also --fast and
# the --simulate-* faults).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ordwell-cli
cli=./build/src/cli/ordwell-cli
if "$cli" --detect; then
  if [ "$(id -u)" -eq 0 ]; then exec "$cli" "$@"; fi
  exec sudo "$cli" "$@"
fi
echo "Updating the simulated keyboard instead."
exec "$cli" --simulate "$@"
