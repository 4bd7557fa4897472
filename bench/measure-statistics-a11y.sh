#!/bin/sh
# "Моя статистика" of a learner with 250 and 2 500 exams with a screen
# reader's accessibility bus on (target: under a second at 2 500 exams):
# progress_bench's first paint and "settled" figures (until the program is
# idle again, the reader's questions answered) on the xcb platform, since
# offscreen serves no accessibility bus, first without the bus, then with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and a screen reader stand-in
# (bench/support/screenreader.py) listening on it. Run by hand after a build:
#   bench/measure-statistics-a11y.sh [build directory, default build]
# READER_ARGS=--walk makes the reader read every object of a window that
# becomes active; FILTER picks other benchmarks of progress_bench. The
# benchmark program may crash as it ends, after its figures (the kept
# stores outlive the application object); the figures stand.
#
# Needs tools the program does not (Debian packages): xvfb when DISPLAY is
# not set, dbus (dbus-run-session), at-spi2-core (the accessibility bus and
# its registry), python3-gi and gir1.2-atspi-2.0 (the reader stand-in).
set -eu

build=${1:-build}
bench="$build/bin/progress_bench"
reader=$(dirname "$0")/support/screenreader.py
filter=${FILTER:-'BM_Statistics(FirstPaint/(250|2500)$|Settled/)'}
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "missing $tool (dbus, at-spi2-core)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "missing python3-gi or gir1.2-atspi-2.0" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (xvfb)" >&2; exit 1; }
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  while [ ! -e "/tmp/.X11-unix/X$display" ]; do sleep 0.1; done
  export DISPLAY=":$display"
fi

# The benchmark's figures only; Qt's notes and the fixtures' teardown aside.
figures() { grep -E '^(Benchmark|-|BM_)' || true; }

export ZORBAN_BENCH_PLATFORM=xcb
echo "== accessibility bus off"
env -u DBUS_SESSION_BUS_ADDRESS "$bench" --benchmark_filter="$filter" 2>&1 | figures

echo "== accessibility bus on, a screen reader listening"
export READER_ARGS="${READER_ARGS:-}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BENCH="$bench" FILTER="$filter" READER="$reader" \
  SCRATCH="$scratch"
dbus-run-session -- sh -c '
  /usr/bin/python3 "$READER" $READER_ARGS >"$SCRATCH/reader.log" 2>&1 &
  reader=$!
  while ! grep -q listening "$SCRATCH/reader.log"; do
    kill -0 "$reader" 2>/dev/null || { cat "$SCRATCH/reader.log"; exit 1; }
    sleep 0.1
  done
  "$BENCH" --benchmark_filter="$FILTER" >"$SCRATCH/bench.log" 2>&1 || true
  kill "$reader"
  wait "$reader" || true
  grep -v listening "$SCRATCH/reader.log" || true
' 2>/dev/null
figures <"$scratch/bench.log"
