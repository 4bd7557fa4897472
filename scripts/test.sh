#!/usr/bin/env bash
# Installs what is missing, builds, checks the .deb (built and started
# unpacked), runs every fuzz target briefly, and last runs every test, so that
# ctest's summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
scripts/check-package.sh
scripts/fuzz.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
