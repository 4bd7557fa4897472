#!/bin/sh
# Wall time of `zorban-content import` of one category of the open exam data
# set (A_B unless named), as an administrator runs it: the whole process,
# into a new tree each run. Prints every run and the median (target: 0.6 s
# or less for A_B). Run by hand after a build:
#   bench/measure-import.sh [build directory, default build] [runs, default 5] [category]
# The data set comes from ZORBAN_DATASET (default /work/shared/data/pdd_russia).
# The trees are removed only after the last run: ext4 passes over inodes freed
# in the last half minute when it creates files, so removing a tree between
# runs would slow the next one down and measure the disk's bookkeeping.
set -eu

build=${1:-build}
runs=${2:-5}
category=${3:-A_B}
tool="$build/bin/zorban-content"
dataset=${ZORBAN_DATASET:-/work/shared/data/pdd_russia}
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
if [ ! -d "$dataset/questions/$category" ]; then
  echo "skipped: no open exam data set with questions/$category at $dataset" >&2
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
times=
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  "$tool" import --category "$category" "$dataset" "$scratch/tree$i" >/dev/null 2>"$scratch/log$i" ||
    { cat "$scratch/log$i" >&2; exit 1; }
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  echo "run $((i + 1)): $ms ms"
  times="$times $ms"
  i=$((i + 1))
done
echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n |
  awk '{ t[NR] = $1 } END { printf "median: %d ms over %d runs (target 600 ms or less for A_B)\n", t[int((NR + 1) / 2)], NR }'
