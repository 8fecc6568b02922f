#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz and runs each for the given
# seconds (default 15) on a copy of its seed corpus. Fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
targets=(fuzz_serial_line fuzz_classify fuzz_speed_answer fuzz_format_float fuzz_run_reader)

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOBD_FUZZ=ON -DOBD_WITH_QT=OFF >/dev/null
cmake --build build-fuzz --target obd_fuzzers -j"$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
summary=()
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  artifacts="build-fuzz/crashes/$t/"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$t"/* "$corpus"/
  log="build-fuzz/$t.log"
  status=0
  # Slow inputs (a store filled by 8000 answers) get less of the time.
  "build-fuzz/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
    -entropic_scale_per_exec_time=1 -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1 ||
    status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  crashes=$(find "$artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 40 "$log"
  fi
  summary+=("$(printf '%-18s inputs tried: %-10s crashes: %s (exit %s)' \
    "$t" "${runs:-?}" "$crashes" "$status")")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
