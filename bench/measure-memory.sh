#!/bin/sh
# Memory of the program with the splash, the signs reader, a drill, the
# leaderboard, the tickets window in an exam on the imported A_B bank,
# "Моя статистика" over 250 exams and the report opened in turn, against the
# anchor (bench/anchor/windows.cpp: a bare program of the same Qt modules
# opening, and closing, bare windows of the same kinds), both as whole
# processes on the offscreen platform, run in turn. Prints the resident set before each step of a
# middle run, then the medians of the runs: the resident set with every
# window open and the ratio (target: 1.10 or less), and the peak, first as
# the kernel counts it, with the moment the instructor's password check
# derives its key (64 MiB, freed at once), then without that moment; and
# the resident set kept by ZORBAN_CYCLES (default 300) cycles of opening
# and closing windows after warm-up (shell/startrun.cpp).
# Run by hand after a build (the data set from ZORBAN_DATASET, default
# /work/shared/data/pdd_russia):
#   bench/measure-memory.sh [build directory, default build] [runs, default 7]
set -eu

build=${1:-build}
runs=${2:-7}
bin="$build/bin"
dataset=${ZORBAN_DATASET:-/work/shared/data/pdd_russia}
for program in zorban zorban-sound zorban_windows_anchor zorban-content; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done

# A scratch copy of the program and its content tree, so the run's log-in
# and settings never touch the build's tree or the user's own settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/config"
cp "$bin/zorban" "$bin/zorban-sound" "$bin/zorban_windows_anchor" "$scratch/bin/"
# The progress windows' module, which the program loads from its own folder.
for module in "$bin"/*.so; do [ -e "$module" ] && cp "$module" "$scratch/bin/"; done
for tree in Base Designe FILE lists; do cp -r "$bin/$tree" "$scratch/bin/"; done
if [ -d "$dataset" ]; then
  "$bin/zorban-content" import "$dataset" "$scratch/bin" >/dev/null
else
  echo "no data set at $dataset: the tickets window opens on the sample tree" >&2
fi

cycles=${ZORBAN_CYCLES:-300}

# One run's stderr (the program's own lines and /usr/bin/time's) in "$scratch/run".
run() {
  env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" ZORBAN_OPEN_FOR_MEASUREMENT=1 "$@" \
    /usr/bin/time -v "$scratch/bin/$program" --quit-after-start 2>"$scratch/run" >/dev/null
}
# A figure of the program's own last line ("resident R KiB, peak P KiB,
# W KiB without the password's key"): 1 for R, 2 for P, 3 for W.
figure() {
  sed -n "s/.*resident \([0-9]*\) KiB, peak \([0-9]*\) KiB, \([0-9]*\) KiB without the password's key.*/\\$1/p" \
    "$scratch/run"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The two programs in turn, so that the machine's load weighs on both alike.
: >"$scratch/anchor"
: >"$scratch/zorban"
i=0
while [ "$i" -lt "$runs" ]; do
  for program in zorban_windows_anchor zorban; do
    run
    line="$(figure 1) $(figure 2) $(figure 3)"
    [ "$line" != "  " ] || { echo "$program gave no figure:" >&2; cat "$scratch/run" >&2; exit 1; }
    echo "$line" >>"$scratch/${program#zorban_windows_}"
    if [ "$program" = zorban ] && [ "$i" -eq $((runs / 2)) ]; then
      grep '^zorban: ' "$scratch/run" | grep -v '^zorban: box' >"$scratch/steps" || true
    fi
  done
  i=$((i + 1))
done

# Then the open/close cycles: the resident set kept after warm-up.
: >"$scratch/anchor-kept"
: >"$scratch/zorban-kept"
i=0
while [ "$i" -lt "$runs" ]; do
  for program in zorban_windows_anchor zorban; do
    run ZORBAN_OPEN_CLOSE_CYCLES="$cycles"
    kept=$(sed -n 's/.*cycles (\([0-9]*\) windows): resident [0-9]* KiB, kept \(-*[0-9]*\) KiB.*/\2/p' \
             "$scratch/run")
    [ -n "$kept" ] || { echo "$program gave no figure:" >&2; cat "$scratch/run" >&2; exit 1; }
    echo "$kept" >>"$scratch/${program#zorban_windows_}-kept"
  done
  i=$((i + 1))
done

sed 's/^zorban: /  /' "$scratch/steps"
col() { awk -v c="$2" '{ print $c }' "$scratch/$1" | median; }
LOAD="$(cut -d" " -f1-3 /proc/loadavg)" awk -v ar="$(col anchor 1)" -v ap="$(col anchor 2)" \
    -v zr="$(col zorban 1)" -v zp="$(col zorban 2)" -v zw="$(col zorban 3)" -v n="$runs" 'BEGIN {
  printf "medians of %d runs of each, in turn; load %s\n", n, ENVIRON["LOAD"]
  printf "every window open: zorban %.1f MiB, anchor %.1f MiB, ratio %.2f (target 1.10 or less)\n",
         zr / 1024, ar / 1024, zr / ar
  printf "peak: zorban %.1f MiB with the password check (ratio %.2f), %.1f MiB without it (ratio %.2f); anchor %.1f MiB\n",
         zp / 1024, zp / ap, zw / 1024, zw / ap, ap / 1024
}'
awk -v a="$(median <"$scratch/anchor-kept")" -v z="$(median <"$scratch/zorban-kept")" -v c="$cycles" 'BEGIN {
  printf "kept after %d open/close cycles: zorban %.1f MiB, anchor %.1f MiB, ratio %.2f (target 1.30 or less)\n",
         c, z / 1024, a / 1024, (a > 0 ? z / a : 0)
}'
