#!/usr/bin/env bash
# Builds the .deb from build/, checks it with lintian and appstreamcli, and
# starts the program from the unpacked package (nothing is installed on the
# machine) with a home of its own: the first start must make the per-user
# content tree with the learners' files in it, a second start must keep them,
# and a run that opens every window must load the progress windows' module.
set -euo pipefail
cd "$(dirname "$0")/../build"

rm -f zorban_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls zorban_*.deb)
lintian --fail-on error "$deb" 2>/dev/null || { echo "lintian finds errors in $deb"; exit 1; }
appstreamcli validate --no-net ../packaging/ru.kelmo.zorban.metainfo.xml >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
start() {
  env -i PATH=/usr/bin:/bin HOME="$scratch/home" QT_QPA_PLATFORM=offscreen "$@" \
    "$scratch/root/usr/bin/zorban" --quit-after-start 2>>"$scratch/stderr" ||
    { echo "the unpacked program failed to start:"; cat "$scratch/stderr"; exit 1; }
}
mkdir "$scratch/home"
start
copy="$scratch/home/.local/share/zorban"
for file in Base/spisok.000 Base/nomer.000 Base/base.000 Base/result1.cds FILE; do
  [ -e "$copy/$file" ] || { echo "the per-user tree lacks $file"; exit 1; }
done
echo "a learner" >>"$copy/Base/spisok.000"
start
grep -q "a learner" "$copy/Base/spisok.000" || { echo "a second start replaced the names list"; exit 1; }
# The progress windows come from a module of the package, loaded when one
# first opens: a run that opens every window must show them.
module=usr/lib/zorban/plugins/libzorban-progresswindows.so
[ -f "$scratch/root/$module" ] || { echo "the package lacks $module"; exit 1; }
: >"$scratch/stderr"
start ZORBAN_OPEN_FOR_MEASUREMENT=1
for window in "Моя статистика" "Отчет по ученикам"; do
  grep "windows open:" "$scratch/stderr" | grep -q "$window" ||
    { echo "the unpacked program did not open \"$window\":"; cat "$scratch/stderr"; exit 1; }
done
echo "package $deb: lintian without errors, metainfo valid, unpacked program starts on $(
  find "$copy" -type f | wc -l) files of its per-user tree and opens the progress windows"
