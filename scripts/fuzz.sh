#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and
# undefined-behaviour sanitizers (build-fuzz/), runs every target for
# FUZZ_SECONDS seconds (20 by default) in parallel from its seed corpus in
# tests/fuzz/<target>/, and fails when any target finds a fault. A finding
# is left in build-fuzz/findings/; reproduce it with
#   build-fuzz/bin/<target> build-fuzz/findings/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
build=build-fuzz
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORBAN_FUZZ=ON -DZORBAN_TESTS=OFF -DZORBAN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorban_fuzz_targets >/dev/null

targets=$(ls -d tests/fuzz/*/ | xargs -n1 basename)
mkdir -p "$build/findings" "$build/logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
declare -A pids
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$build/findings/$target-" \
    "$corpus" "tests/fuzz/$target" >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in $targets; do
  if wait "${pids[$target]}"; then status=ok; else status=FINDING; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$build/logs/$target.log" | tail -1)
  per=$(( ${runs:-0} / (${secs:-$seconds} > 0 ? ${secs:-$seconds} : 1) ))
  printf '%-18s %-8s %8s runs, %6s runs/s\n' "$target" "$status" "${runs:-?}" "$per"
  if [ "$status" != ok ]; then tail -40 "$build/logs/$target.log"; fi
done
exit "$failed"
