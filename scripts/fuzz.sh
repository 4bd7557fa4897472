#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and
# undefined-behaviour sanitizers (build-fuzz/) and runs every target.
#
#   scripts/fuzz.sh                  the short run (CI): replays every
#                                    regression input, then fuzzes each target
#                                    for FUZZ_SECONDS (20) from its kept corpus
#   scripts/fuzz.sh --long MINUTES   the long run (by hand, before a change is
#                                    finished): fuzzes each target that long,
#                                    merges what it learnt into the kept corpus
#                                    and keeps each finding as a regression input
#
# Per target (fuzz/<target>.cpp):
#   tests/fuzz/<target>/               the kept corpus, minimised by -merge=1
#   tests/fuzz/<target>/regressions/   inputs that once found a fault; the
#                                      short run replays each one first
# Either run fails when a target finds a fault; the input is left in
# build-fuzz/findings/ (reproduce: build-fuzz/bin/<target> <input>).
#
# FUZZ_PARALLEL targets run at once (all by default), the build uses
# FUZZ_BUILD_JOBS jobs (nproc by default).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=""
if [ "${1:-}" = "--long" ]; then
  minutes="${2:-}"
  [[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -gt 0 ] ||
    { echo "usage: scripts/fuzz.sh [--long MINUTES]" >&2; exit 2; }
elif [ $# -gt 0 ]; then
  echo "usage: scripts/fuzz.sh [--long MINUTES]" >&2; exit 2
fi
seconds="${FUZZ_SECONDS:-20}"
[ -n "$minutes" ] && seconds=$((minutes * 60))
build=build-fuzz
# Not vptr: its checks of a cast need the class's type info, and the windows
# over the store keep theirs in the module the program loads at run time,
# which the fuzz programs do not link (the one object of Qt's meta code takes
# the main window, and with it the progress hub, into every program).
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORBAN_FUZZ=ON -DZORBAN_TESTS=OFF -DZORBAN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target zorban_fuzz_targets >/dev/null

targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
mkdir -p "$build/findings" "$build/logs" "$build/status"
rm -f "$build/status/"*
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
limits=(-timeout=10 -rss_limit_mb=4096)

# Runs every regression input of a target once; fails on the first fault.
replay() {
  local target=$1 log=$2
  local inputs=(tests/fuzz/"$target"/regressions/*)
  [ -e "${inputs[0]}" ] || return 0
  "$build/bin/$target" "${limits[@]}" "${inputs[@]}" >>"$log" 2>&1
}

# One fuzzing stretch until `deadline` (seconds since the script began). The
# long run goes on after a finding, from the same corpus, up to five times.
fuzz() {
  local target=$1 log=$2 work=$3 deadline=$4 found=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$build/bin/$target" -max_total_time=$((deadline - SECONDS)) -print_final_stats=1 \
      "${limits[@]}" -artifact_prefix="$build/findings/$target-" \
      "$work" "tests/fuzz/$target" >>"$log" 2>&1 && break
    found=$((found + 1))
    [ -n "$minutes" ] && [ "$found" -lt 5 ] || break
  done
  [ "$found" -eq 0 ]
}

# What the long run learnt: inputs of new coverage join the kept corpus, each
# finding (shrunk where libFuzzer can) becomes a regression input.
keep() {
  local target=$1 log=$2 work=$3
  "$build/bin/$target" -merge=1 "${limits[@]}" "tests/fuzz/$target" "$work" >>"$log" 2>&1 ||
    echo "$target: merging the corpus failed, see $log"
  local finding name
  for finding in "$build/findings/$target-"*; do
    [ -f "$finding" ] || continue
    name=$(basename "$finding")
    name="${name#"$target-"}"
    mkdir -p "tests/fuzz/$target/regressions"
    "$build/bin/$target" -minimize_crash=1 -max_total_time=60 "${limits[@]}" \
      -exact_artifact_path="tests/fuzz/$target/regressions/$name" "$finding" >>"$log" 2>&1 ||
      true
    [ -s "tests/fuzz/$target/regressions/$name" ] ||
      cp "$finding" "tests/fuzz/$target/regressions/$name"
    echo "$target: new regression input tests/fuzz/$target/regressions/$name"
  done
}

run_target() {
  local target=$1 log="$build/logs/$1.log" work="$build/corpus/$1" status=ok
  : >"$log"
  mkdir -p "$work"
  if [ -n "$minutes" ]; then
    rm -f "$build/findings/$target-"*
    fuzz "$target" "$log" "$work" $((SECONDS + seconds)) || status=FINDING
    keep "$target" "$log" "$work" >"$build/status/$target.kept"
  else
    if ! replay "$target" "$log"; then
      status=REGRESSION
    elif ! fuzz "$target" "$log" "$work" $((SECONDS + seconds)); then
      status=FINDING
    fi
  fi
  echo "$status" >"$build/status/$target"
}

running=0
for target in $targets; do
  if [ "$running" -ge "${FUZZ_PARALLEL:-99}" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait || true

failed=0
for target in $targets; do
  log="$build/logs/$target.log"
  status=$(cat "$build/status/$target" 2>/dev/null || echo FAILED)
  [ "$status" = ok ] || failed=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s += $1} END {print s + 0}')
  per=$((runs / (seconds > 0 ? seconds : 1)))
  size=$(find "tests/fuzz/$target" -maxdepth 1 -type f | wc -l)
  printf '%-18s %-10s %10s runs, %6s runs/s, corpus %5s files\n' "$target" "$status" "$runs" \
    "$per" "$size"
  [ -s "$build/status/$target.kept" ] && cat "$build/status/$target.kept"
  if [ "$status" != ok ]; then tail -40 "$log"; fi
done
exit "$failed"
