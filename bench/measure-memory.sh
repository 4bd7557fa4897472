#!/bin/sh
# Peak memory of the program with the splash, the signs reader, a drill, the
# leaderboard, the tickets window in an exam on the imported A_B bank,
# "Моя статистика" over 250 exams and the report opened in turn, against the
# bare anchor program, both as whole processes on the offscreen platform.
# Prints both peaks and the ratio (target: 1.3 or less). Run by hand after a
# build (the data set from ZORBAN_DATASET, default /work/shared/data/pdd_russia):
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

# The peak resident set of one run, in KiB; the smallest of `runs` runs.
peak() {
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    kib=$(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" "$@" \
            /usr/bin/time -v "$scratch/bin/$program" --quit-after-start 2>&1 >/dev/null |
          sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p')
    [ -n "$kib" ] || { echo "$program gave no figure" >&2; exit 1; }
    if [ -z "$best" ] || [ "$kib" -lt "$best" ]; then best=$kib; fi
    i=$((i + 1))
  done
  echo "$best"
}

program=zorban_anchor
anchor=$(peak)
program=zorban
zorban=$(peak ZORBAN_OPEN_FOR_MEASUREMENT=1)

awk -v a="$anchor" -v z="$zorban" 'BEGIN {
  printf "anchor program: %.1f MiB\n", a / 1024
  printf "zorban (splash, reader, drill, leaderboard, exam, statistics, report): %.1f MiB\n", z / 1024
  printf "ratio: %.2f (target 1.30 or less)\n", z / a
}'
