#!/bin/sh
# Peak memory of the program with the splash, the signs reader, a drill, the
# leaderboard, the tickets window in an exam on the imported A_B bank,
# "Моя статистика" over 250 exams and the report opened in turn, against the
# bare anchor program, both as whole processes on the offscreen platform.
# Prints the resident set before each step, both peaks and the ratio
# (target: 1.3 or less); zorban's peak leaves out the moment the
# instructor's password check derives its key (64 MiB, freed at once),
# which is printed apart. Run by hand after a build (the data set from
# ZORBAN_DATASET, default /work/shared/data/pdd_russia):
#   bench/measure-memory.sh [build directory, default build] [runs, default 3]
set -eu

build=${1:-build}
runs=${2:-3}
bin="$build/bin"
dataset=${ZORBAN_DATASET:-/work/shared/data/pdd_russia}
for program in zorban zorban-sound zorban_anchor zorban-content; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done

# A scratch copy of the program and its content tree, so the run's log-in
# and settings never touch the build's tree or the user's own settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/config"
cp "$bin/zorban" "$bin/zorban-sound" "$bin/zorban_anchor" "$scratch/bin/"
# The progress windows' module, which the program loads from its own folder.
for module in "$bin"/*.so; do [ -e "$module" ] && cp "$module" "$scratch/bin/"; done
for tree in Base Designe FILE lists; do cp -r "$bin/$tree" "$scratch/bin/"; done
if [ -d "$dataset" ]; then
  "$bin/zorban-content" import "$dataset" "$scratch/bin" >/dev/null
else
  echo "no data set at $dataset: the tickets window opens on the sample tree" >&2
fi

# One run's stderr (the program's own lines and /usr/bin/time's) in "$scratch/run".
run() {
  env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" "$@" \
    /usr/bin/time -v "$scratch/bin/$program" --quit-after-start 2>"$scratch/run" >/dev/null
}
# The peak resident set of the run in KiB: what the program says of itself
# (the whole peak, then the peak without the 64 MiB the instructor's
# password check maps for its key derivation for a moment; see
# shell/startrun.cpp), else what the kernel counted.
run_peak() {
  kib=$(sed -n "s/.*peak \([0-9]*\) KiB, \([0-9]*\) KiB without the password's key.*/\\$1/p" \
          "$scratch/run")
  [ -n "$kib" ] || kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$scratch/run")
  echo "$kib"
}
whole_peak() { run_peak 1; }
windows_peak() { run_peak 2; }

# The smallest of `runs` runs for each figure; the steps of the run with
# the smallest windows' peak kept in "$scratch/steps".
measure() {
  bestWhole=
  bestWindows=
  i=0
  while [ "$i" -lt "$runs" ]; do
    run "$@"
    whole=$(whole_peak)
    [ -n "$whole" ] || { echo "$program gave no figure:" >&2; cat "$scratch/run" >&2; exit 1; }
    windows=$(windows_peak)
    if [ -z "$bestWhole" ] || [ "$whole" -lt "$bestWhole" ]; then bestWhole=$whole; fi
    if [ -z "$bestWindows" ] || [ "$windows" -lt "$bestWindows" ]; then
      bestWindows=$windows
      grep '^zorban: ' "$scratch/run" | grep -v '^zorban: box' >"$scratch/steps" || true
    fi
    i=$((i + 1))
  done
}

program=zorban_anchor
measure
anchor=$bestWhole
program=zorban
measure ZORBAN_OPEN_FOR_MEASUREMENT=1

sed 's/^zorban: /  /' "$scratch/steps"
awk -v a="$anchor" -v w="$bestWindows" -v z="$bestWhole" 'BEGIN {
  printf "anchor program: %.1f MiB\n", a / 1024
  printf "zorban (splash, reader, drill, leaderboard, statistics, report, exam): %.1f MiB\n", w / 1024
  printf "ratio: %.2f (target 1.30 or less)\n", w / a
  printf "with the key derivation of the password check: %.1f MiB, ratio %.2f\n", z / 1024, z / a
}'
