#!/usr/bin/env bash
# Configures and builds Zorban into build/ (the program is build/bin/zorban,
# the sample content tree is copied beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
