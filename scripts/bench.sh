#!/usr/bin/env bash
# Builds the benchmark in Release in build-bench and runs it: the window
# against obd-sim on a pseudo-terminal, one table of figures and targets.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-bench --target obd_bench obd-sim
QT_QPA_PLATFORM=offscreen build-bench/obd_bench
