#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Zorban.
set -euo pipefail

# Real package names only: a virtual name is never reported as installed,
# which would send every run to apt-get again.
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev
  qt6-image-formats-plugins   # WebP reader: the data set's question pictures
  libqt6sql6-sqlite qt6-charts-dev
  libqt6opengl6-dev           # the Charts package config needs Qt6OpenGL
  libgif-dev libjpeg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev    # libFuzzer and the sanitizers: the fuzz targets, scripts/tsan.sh
  clang-format-14             # the pinned formatter that scripts/check-format.sh runs
  dpkg-dev file lintian appstream   # the package and its checks
  time                        # bench/measure-memory.sh
  libsodium-dev               # the instructor's password hash (Argon2id)
  qt6-translations-l10n       # Qt's own Russian texts (qtbase_ru)
  libstemmer-dev              # Russian word stems for the question search
  postgresql-15 libqt6sql6-psql   # the classroom server and its Qt SQL driver
  libpq-dev                   # libpq's header: a silent server connection is cut
  libxcb1-dev                 # the splash asks the X server whether it is seen
  poppler-utils               # pdftotext and pdftoppm: the tests read the learner's sheet
)

missing=()
find_missing() {
  missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

# Two builds at once install one after the other (apt refuses a second
# apt-get update outright), and the second finds what the first installed.
exec 9>"${TMPDIR:-/tmp}/zorban-install-deps.lock"
flock 9
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
# An apt of another program (an upgrade running by itself) is waited for.
wait_lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${wait_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
