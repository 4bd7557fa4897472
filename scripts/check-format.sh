#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format, as the
# pinned clang-format 14 formats it.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "$format is missing (scripts/install-deps.sh brings it)"; exit 1; }
git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror ||
  { echo "format differs: run  git ls-files '*.cpp' '*.h' | xargs $format -i"; exit 1; }
