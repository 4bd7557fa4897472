# Shared by build-windows.sh and test-windows.sh: the cache, the host tools,
# Debian's sources and the timed steps.

if [ -n "${ZORBAN_WINDOWS_CACHE:-}" ]; then
  cache="$ZORBAN_WINDOWS_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/zorban-windows
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/zorban-windows"
fi
prefix="$cache/mingw64"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# mingw-w64, wine, NSIS and what the builds of Debian's sources need, and a
# deb-src entry of our own. Silent when everything is there.
install_host_tools() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    wine wine64 nsis dpkg-dev ninja-build cmake pkg-config xvfb xauth zip unzip tcl
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n python3
    bison flex gettext perl autoconf automake libtool xdotool x11-apps netpbm sqlite3
    fonts-dejavu-core patch)
  local sources=/etc/apt/sources.list.d/zorban-windows-src.sources missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ! -f "$sources" ]; then
    # The sources of the suites the machine already installs from.
    $sudo tee "$sources" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    [ -f "$sources" ] && $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The newest version of a source package that apt offers.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1
}

# Unpacks a source package once into the cache; prints its folder.
fetch_source() {
  local package="$1" version dir
  version="$(source_version "$package")"
  [ -n "$version" ] || { echo "no source package $package" >&2; return 1; }
  dir="$cache/src/$package-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp" && mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get source -qq "$package=$version" >&2)
    mv "$dir.tmp"/"$package"-*/ "$dir" 2>/dev/null ||
      mv "$dir.tmp"/*/ "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# timed_run NAME KEY LOG COMMAND...: runs COMMAND with its output in LOG and
# prints one line with its time; a failure names the log and ends the script.
timed_run() {
  local name="$1" key="$2" log="$3" started
  shift 3
  mkdir -p "$(dirname "$log")"
  started=$(date +%s)
  # Not in a condition, so that the first failing command ends the step.
  local status=0
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    printf '%-20s %-28s %5ds\n' "$name" "$key" $(($(date +%s) - started))
  else
    printf '%-20s %-28s %5ds  FAILED, log: %s\n' "$name" "$key" $(($(date +%s) - started)) "$log"
    tail -n 20 "$log" >&2
    exit 1
  fi
}

# step NAME KEY COMMAND...: runs COMMAND once for KEY, its output in
# logs/NAME.log, and prints one line with its time.
step() {
  local name="$1" key="$2" stamp
  shift 2
  stamp="$cache/stamps/$name-$key"
  if [ -n "${only_step:-}" ]; then
    [ "$name" = "$only_step" ] || return 0
  elif [ -f "$stamp" ]; then
    return 0
  fi
  timed_run "$name" "$key" "$cache/logs/$name.log" "$@"
  rm -f "$cache/stamps/$name"-*
  touch "$stamp"
}
