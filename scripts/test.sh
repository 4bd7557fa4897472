#!/usr/bin/env bash
# Installs what is missing, checks the format, builds, checks the .deb (built and started
# unpacked), runs every fuzz target briefly, runs the store's threaded tests under
# ThreadSanitizer (scripts/tsan.sh), and last runs every test, so that ctest's summary
# closes the output. The tests get a private PostgreSQL
# (ZORBAN_TEST_PG), stopped quietly once they are done.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
scripts/check-package.sh
scripts/fuzz.sh
pg_dir=$(mktemp -d)
trap 'scripts/pg-test-server.sh stop "$pg_dir" >/dev/null 2>&1 || true; rm -rf "$pg_dir"' EXIT
ZORBAN_TEST_PG=$(scripts/pg-test-server.sh start "$pg_dir")
export ZORBAN_TEST_PG
scripts/tsan.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
