#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then builds the .deb and
# starts the program from it unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/check-package.sh
scripts/fuzz.sh
