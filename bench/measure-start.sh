#!/bin/sh
# Start-up of the program against the bare anchor program: wall time from
# exec to the main window painted and the event loop turned once
# ("--quit-after-start"), and the peak resident set, both as whole
# processes on the offscreen platform. Runs alternate between the two
# programs so that a busy machine slows both alike; prints the medians and
# the ratios (target: 1.10 or less for each), and the shared libraries the
# program has mapped once its window is up. Run by hand after a build:
#   bench/measure-start.sh [build directory, default build] [runs, default 15]
set -eu

build=${1:-build}
runs=${2:-15}
bin="$build/bin"
for program in zorban zorban-sound zorban_anchor; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program: build first" >&2; exit 1; }
done

# A scratch copy of the program and its content tree, so the runs never
# touch the build's tree or the user's own settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/config"
cp "$bin/zorban" "$bin/zorban-sound" "$bin/zorban_anchor" "$scratch/bin/"
for module in "$bin"/*.so; do [ -e "$module" ] && cp "$module" "$scratch/bin/"; done
for tree in Base Designe FILE lists; do cp -r "$bin/$tree" "$scratch/bin/"; done

# One run: "<milliseconds> <peak KiB>".
run() {
  start=$(date +%s%N)
  kib=$(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" \
          /usr/bin/time -f '%M' "$scratch/bin/$1" --quit-after-start 2>&1 >/dev/null | tail -n 1)
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $kib"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of each first, not counted: it fills the page cache.
run zorban_anchor >/dev/null
run zorban >/dev/null
: >"$scratch/anchor"
: >"$scratch/zorban"
i=0
while [ "$i" -lt "$runs" ]; do
  run zorban_anchor >>"$scratch/anchor"
  run zorban >>"$scratch/zorban"
  i=$((i + 1))
done

anchorMs=$(cut -d' ' -f1 "$scratch/anchor" | median)
anchorKib=$(cut -d' ' -f2 "$scratch/anchor" | median)
zorbanMs=$(cut -d' ' -f1 "$scratch/zorban" | median)
zorbanKib=$(cut -d' ' -f2 "$scratch/zorban" | median)
awk -v am="$anchorMs" -v ak="$anchorKib" -v zm="$zorbanMs" -v zk="$zorbanKib" -v n="$runs" 'BEGIN {
  printf "medians of %d runs each\n", n
  printf "anchor program: %.0f ms, %.1f MiB\n", am, ak / 1024
  printf "zorban to the main window: %.0f ms, %.1f MiB\n", zm, zk / 1024
  printf "ratio: time %.2f, memory %.2f (target 1.10 or less)\n", zm / am, zk / ak
}'

# What the program has mapped at that point (the window is kept up a
# moment longer by a run of its own).
env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" "$scratch/bin/zorban" >/dev/null 2>&1 &
pid=$!
sleep 2
libraries=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u | sed 's|.*/||')
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "shared libraries mapped at start: $(echo "$libraries" | wc -l)"
echo "$libraries" | grep -E 'Qt6(Charts|PrintSupport|OpenGL|Sql)|libpq|qsqlite|sqlite' |
  sed 's/^/  of note: /' || true
