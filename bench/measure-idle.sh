#!/bin/sh
# The processor time the program takes while idle on the splash on a real X
# server (Xvfb): seen, covered by another program's window (xclock over the
# whole screen) and unmapped (as a window manager minimises it). Prints the
# time taken over each span of `seconds`, in clock ticks (1/100 s) and in
# per cent of one core (target: 0 while covered or unmapped). Run by hand
# after a build; needs Xvfb, xclock and xdotool:
#   bench/measure-idle.sh [build directory, default build] [seconds, default 10]
set -eu

build=${1:-build}
seconds=${2:-10}
bin="$build/bin"
for tool in Xvfb xclock xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool" >&2; exit 1; }
done
[ -x "$bin/zorban" ] || { echo "no $bin/zorban: build first" >&2; exit 1; }

scratch=$(mktemp -d)
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/bin" "$scratch/config"
cp "$bin/zorban" "$bin/zorban-sound" "$scratch/bin/"
for module in "$bin"/*.so; do [ -e "$module" ] && cp "$module" "$scratch/bin/"; done
for tree in Base Designe FILE lists; do cp -r "$bin/$tree" "$scratch/bin/"; done

# A display of our own, free of any other.
display=
for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids="$!"
sleep 2
export DISPLAY="$display"

env XDG_CONFIG_HOME="$scratch/config" "$scratch/bin/zorban" >/dev/null 2>&1 &
zorban=$!
pids="$zorban $pids"
sleep 5

# utime + stime of the program, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$zorban/stat"; }
span() {
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  awk -v what="$1" -v t=$((after - before)) -v s="$seconds" \
    'BEGIN { printf "%s: %d ticks in %d s, %.2f %% of a core\n", what, t, s, t / s }'
}

echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
span "splash seen"
xclock -geometry 1280x1024+0+0 >/dev/null 2>&1 &
pids="$! $pids"
sleep 2
span "covered by another program's window"
kill "$!" 2>/dev/null || true
sleep 2
span "seen again"
for window in $(xdotool search --pid "$zorban" 2>/dev/null); do
  xdotool windowunmap "$window" 2>/dev/null || true
done
sleep 2
span "unmapped"
