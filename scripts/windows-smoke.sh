# The installer's smoke run for test-windows.sh: sourced, it defines
# smoke_test, which uses $out, $version and $scratch of the caller.
#
# The installed program runs on the windows platform under Xvfb and is
# driven with keys as a learner would: log-in (Alt+V, the number, Enter, the
# password, Enter), the menu "Билеты" by keyboard, "Все вопросы подряд", the
# key 1 for the first answer. On a failure a screenshot is kept beside the
# logs.

smoke_log() { printf 'smoke: %s\n' "$*"; }

# Waits up to $2 seconds for a shown window whose title contains $1.
smoke_wait_window() {
  local i
  for ((i = 0; i < $2 * 4; i++)); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep -q . && return 0
    sleep 0.25
  done
  return 1
}

# Keys to the shown window whose title contains $1: Xvfb has no window
# manager, so the keyboard's focus is given to it first.
smoke_keys() {
  local title="$1" window
  shift
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 150 "$@"
  sleep 1
}

# Runs $2... every quarter second until it succeeds, for up to $1 seconds:
# a loaded machine takes its time, an idle one goes on at once.
smoke_until() {
  local seconds="$1" i
  shift
  for ((i = 0; i < seconds * 4; i++)); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}

smoke_answers() {
  sqlite3 "$1/Base/progress.sqlite" "SELECT COUNT(*) FROM answers" 2>/dev/null || echo 0
}
smoke_answered() { [ "$(smoke_answers "$1")" -ge 1 ]; }

smoke_shot() {
  xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$out/test-logs/smoke-$1.png" 2>/dev/null || true
}

smoke_step() {
  smoke_wait_window "$1" 120 || {
    smoke_shot failed
    smoke_log "no window \"$1\" (screenshot: $out/test-logs/smoke-failed.png)"
    return 1
  }
}

# Runs inside Xvfb: the program, the keys, the checks.
smoke_session() {
  local exe="$1" data="$2" started answers program
  started=$(date +%s)
  wine "$exe" >"$out/test-logs/smoke-zorban.log" 2>&1 &
  program=$!
  smoke_step "Зорбан -дорознай" || return 1
  smoke_log "main window after $(($(date +%s) - started))s"
  sleep 3 # the splash picture and the start sound
  smoke_keys "Зорбан -дорознай" alt+v
  smoke_step "ввод регистрационного номера" || return 1
  smoke_keys "ввод регистрационного номера" 0 Return
  smoke_step "проверка прав доступа" || return 1
  smoke_keys "проверка прав доступа" 1 1 Return
  # " Программа Ралв готова к работе с Вами." in the box "Hello.".
  smoke_step "Hello." || return 1
  smoke_keys "Hello." Return
  smoke_log "logged in as the administrator"
  # The menu bar by keyboard: Alt, right four times to "Билеты", its first
  # command "Билет по номеру…", then ticket 1 and the first answer.
  smoke_keys "Зорбан -дорознай" alt
  smoke_keys "Зорбан -дорознай" Right Right Right Right Down Return
  smoke_step "Билеты ПДД" || return 1
  smoke_keys "Билеты ПДД" space
  smoke_keys "Билеты ПДД" 1
  # The answer is written by the program's writer thread: waited for.
  smoke_until 60 smoke_answered "$data" || true
  smoke_shot answered
  answers=$(smoke_answers "$data")
  smoke_log "answers in Base/progress.sqlite: $answers"
  kill "$program" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ "$answers" -ge 1 ]
}

# The median of five starts of $@ (to its first paint and out), in ms.
smoke_start_ms() {
  local times=() i begun
  for i in 1 2 3 4 5; do
    begun=$(date +%s%N)
    timeout 120 wine "$@" >/dev/null 2>&1 || return 1
    times+=($((($(date +%s%N) - begun) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

# The program's start against a bare Qt window of the same Qt, from the same
# folder (its DLLs and qt.conf), with a warm Wine server.
smoke_measure() {
  local bin="$1" zorban bare
  cp "$out/bin/zorban-barewindow.exe" "$bin/"
  wine "$bin/zorban-barewindow.exe" >/dev/null 2>&1 || true
  bare=$(smoke_start_ms "$bin/zorban-barewindow.exe") || bare=""
  zorban=$(smoke_start_ms "$bin/zorban.exe" --quit-after-start) || zorban=""
  rm -f "$bin/zorban-barewindow.exe"
  [ -n "$bare" ] && [ -n "$zorban" ] || { smoke_log "a start for the measurement failed"; return 1; }
  smoke_log "start under Wine: zorban ${zorban} ms, a bare Qt window ${bare} ms ($(
    awk -v z="$zorban" -v b="$bare" 'BEGIN { printf "%.2f", z / b }') x)"
}

smoke_test() {
  export WINEPREFIX="$scratch/wine-smoke"
  unset WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_PLATFORM WINEQT_QPA_FONTDIR
  mkdir -p "$out/test-logs"
  new_prefix "$WINEPREFIX"
  local setup="$out/zorban-$version-setup.exe" drive="$WINEPREFIX/drive_c"
  local installed="$drive/Program Files/Zorban" data
  wine "$setup" /S /AllUsers >"$out/test-logs/smoke-install.log" 2>&1
  wineserver -w
  # libpq and its TLS, which the PostgreSQL driver loads only for a
  # classroom server, are not proven by the start below.
  for file in bin/zorban.exe bin/qt.conf bin/plugins/platforms/qwindows.dll bin/libpq.dll \
    bin/libssl-3-x64.dll bin/libcrypto-3-x64.dll share/zorban/Base uninstall.exe; do
    [ -e "$installed/$file" ] || { smoke_log "the installation lacks $file"; return 1; }
  done
  [ -d "$drive/ProgramData/Zorban" ] || { smoke_log "no %ProgramData%\\Zorban"; return 1; }
  # The secret is a file the administrator's command writes; a folder in its
  # place would keep everyone out of the report.
  [ ! -d "$drive/ProgramData/Zorban/instructor" ] ||
    { smoke_log "%ProgramData%\\Zorban\\instructor is a folder"; return 1; }
  find "$drive" -name "Зорбан.lnk" | grep -q . || { smoke_log "no shortcut Зорбан"; return 1; }
  smoke_log "installed silently into Program Files, with its shortcuts"
  data="$drive/users/$(id -un)/AppData/Local/zorban"
  # A display of our own, which Xvfb picks and names once it listens, so
  # that two runs at once never take the same one.
  local display="" xvfb session=0 numbers="$scratch/xvfb-display"
  : >"$numbers"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numbers" >/dev/null 2>&1 &
  xvfb=$!
  smoke_until 60 grep -q . "$numbers" || { smoke_log "Xvfb did not start"; return 1; }
  display="$(head -n1 "$numbers")"
  DISPLAY=":$display" smoke_session "C:\\Program Files\\Zorban\\bin\\zorban.exe" "$data" ||
    session=$?
  [ "$session" -eq 0 ] && { DISPLAY=":$display" smoke_measure "$installed/bin" || session=$?; }
  kill "$xvfb" 2>/dev/null || true
  [ "$session" -eq 0 ] || return 1
  [ -f "$data/Base/spisok.000" ] || { smoke_log "no learners' files in $data"; return 1; }
  wine "$installed/uninstall.exe" /S /AllUsers >>"$out/test-logs/smoke-install.log" 2>&1
  wineserver -w
  # The uninstaller's copy of itself removes the files after it ends.
  smoke_until 120 test ! -e "$installed/bin/zorban.exe" ||
    { smoke_log "the uninstaller left the program"; return 1; }
  [ -f "$data/Base/progress.sqlite" ] && [ -f "$data/Base/spisok.000" ] ||
    { smoke_log "the uninstaller took the learners' files"; return 1; }
  smoke_log "uninstalled; the learners' files in %LOCALAPPDATA%\\zorban stay"
}
