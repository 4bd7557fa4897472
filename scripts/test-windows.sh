#!/usr/bin/env bash
# Runs the Windows build of build-windows/ under Wine (scripts/build-windows.sh
# makes it first when it is missing):
# 1. every test program, on the offscreen platform, against a private
#    PostgreSQL for the classroom tests, as scripts/test.sh does on Linux; a
#    test of what only POSIX has ends as skipped and says why;
# 2. the installer, silently, into a Wine prefix of its own; the installed
#    program on the windows platform under Xvfb: the sample administrator logs
#    in with keys and answers a question, which must be in Base/progress.sqlite;
#    then the uninstaller, which must leave the learners' files;
# 3. the start time of the installed program against a bare Qt window.
#
#   scripts/test-windows.sh            # all three
#   scripts/test-windows.sh --unit     # the test programs only
#   scripts/test-windows.sh --smoke    # the installer and the program only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-common.sh"
out="${ZORBAN_WINDOWS_BUILD:-$root/build-windows}"
host=x86_64-w64-mingw32
part="${1:-all}"

install_host_tools
[ -f "$out/bin/zorban.exe" ] || "$root/scripts/build-windows.sh"
version="$(sed -n 's/^project(zorban VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

# No Mono, no Gecko, and no debugger: a crash ends the program, its log
# keeps the backtrace.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
scratch="$(mktemp -d)"
chmod 755 "$scratch"  # the test server runs as another user when we are root
pg_dir=""
cleanup() {
  [ -n "$pg_dir" ] && { "$root/scripts/pg-test-server.sh" stop "$pg_dir" >/dev/null 2>&1 || true; }
  WINEPREFIX="$scratch/wine-tests" wineserver -k 2>/dev/null || true
  WINEPREFIX="$scratch/wine-smoke" wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A fresh prefix, made once per run.
new_prefix() {
  WINEPREFIX="$1" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$1" wineserver -w
}

unit_tests() {
  export WINEPREFIX="$scratch/wine-tests"
  new_prefix "$WINEPREFIX"
  # The DLLs of the build: the cache's and the compiler's runtime.
  export WINEPATH="Z:$prefix/bin;Z:/usr/lib/gcc/$host/12-posix;Z:/usr/$host/lib"
  # Wine hands a program no QT_ variable of ours, only WINEQT_ ones, without
  # the WINE.
  export WINEQT_PLUGIN_PATH="Z:$prefix/plugins" WINEQT_QPA_PLATFORM=offscreen
  # The offscreen platform on Windows takes its fonts from one folder, not
  # from the system's: Debian's DejaVu, the family the tests get on Linux.
  export WINEQT_QPA_FONTDIR="Z:/usr/share/fonts/truetype/dejavu"
  pg_dir="$scratch/pg"
  ZORBAN_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pg_dir")
  export ZORBAN_TEST_PG
  local passed=0 failed=0 skipped=0 program name log started status summary
  mkdir -p "$out/test-logs"
  for program in "$out"/bin/*_tests.exe; do
    name="$(basename "$program" .exe)"
    log="$out/test-logs/$name.log"
    started=$(date +%s)
    status=0
    # Wine's console writes CRLF.
    set +e
    (cd "$out/bin" && timeout 900 wine "$program") 2>&1 | tr -d '\r' >"$log"
    status=${PIPESTATUS[0]}
    # A program Wine did not start at all (not one line of the test
    # framework's, seen once on a busy machine) is started once more; a
    # program that started and then failed is never run again.
    if ! grep -q '^\[==========\] Running' "$log"; then
      echo "$name: Wine did not start it (exit $status, no output): started once more"
      (cd "$out/bin" && timeout 900 wine "$program") 2>&1 | tr -d '\r' >"$log"
      status=${PIPESTATUS[0]}
    fi
    set -e
    local p f s
    p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -n1)
    f=$(sed -n 's/^ *\([0-9]*\) FAILED TESTS\{0,1\}$/\1/p' "$log" | tail -n1)
    s=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$log" | tail -n1)
    p=${p:-0} f=${f:-0} s=${s:-0}
    # A program that died or hung counts as one failure more than it reported.
    local ended=1
    grep -q '^\[==========\] .* ran\.' "$log" || ended=0
    if { [ "$status" -ne 0 ] || [ "$ended" -eq 0 ]; } && [ "$f" -eq 0 ]; then f=1; fi
    summary="$p passed, $f failed, $s skipped"
    [ "$status" -eq 124 ] && summary="$summary (timed out)"
    [ "$status" -ne 124 ] && [ "$ended" -eq 0 ] && summary="$summary (crashed)"
    printf '%-22s %-44s %4ds\n' "$name" "$summary" $(($(date +%s) - started))
    grep -h "^\[  FAILED  \] [A-Za-z0-9_]*\.[A-Za-z0-9_]* (" "$log" | sed 's/^/    /' || true
    # Every skip says why: the reason follows the test's name in the log.
    grep -h -B1 "^\[  SKIPPED \] [A-Za-z0-9_]*\.[A-Za-z0-9_]* (" "$log" | grep -v "^\[\|^--" |
      sort | uniq -c | sed 's/^ */    skipped: /' || true
    grep -h "^POSIX only: the case" "$log" | sed 's/^/    skipped: /' || true
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  done
  "$root/scripts/pg-test-server.sh" stop "$pg_dir" >/dev/null 2>&1 || true
  pg_dir=""
  wineserver -k 2>/dev/null || true
  unit_summary="$passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
}

if [ "$part" = all ] || [ "$part" = --unit ]; then
  unit_status=0
  unit_tests || unit_status=$?
  echo "unit tests under Wine: $unit_summary"
  [ "$part" = --unit ] && { echo "Windows: $unit_summary"; exit "$unit_status"; }
fi

source "$root/scripts/windows-smoke.sh"
smoke_status=0
smoke_test || smoke_status=$?
[ "${unit_status:-0}" -eq 0 ] && [ "$smoke_status" -eq 0 ]
