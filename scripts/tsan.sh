#!/usr/bin/env bash
# Runs the store's threaded tests (the writer threads of the file and of the
# classroom server, which sends from the outbox while it keeps what is queued;
# the report's reads apart) under ThreadSanitizer, in a build of their own
# (build-tsan/, clang). The scope is kept small so the run stays short on a
# loaded machine: three test programs, and of them only the tests that start
# threads. The classroom server's tests skip
# without ZORBAN_TEST_PG, as they do in the plain run.
#
# TSAN_BUILD_JOBS jobs build it (nproc by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tsan

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBAN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"${TSAN_BUILD_JOBS:-$(nproc)}" --target progress_tests classroom_tests desk_tests \
  >/dev/null

export QT_QPA_PLATFORM=offscreen
# Qt is not built with the sanitizer: what it does inside itself is not
# ours to report (scripts/tsan.supp); any race of ours fails the run.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
"$build/bin/progress_tests" --gtest_brief=1 \
  --gtest_filter='*StoreOnBothDrivers*:ProgressStore.*:*StoreLayout*'
"$build/bin/classroom_tests" --gtest_brief=1 \
  --gtest_filter='*ReadsWhileTheOutboxIsSentSeeEveryAnswerOnce*:*WritesBehindAHangingSend*:*StarsAndTheMarathonMadeAwayFromTheServer*:*FarServerTwoPCs*:*FarServerLogIn*'
"$build/bin/desk_tests" --gtest_brief=1 --gtest_filter='DeskWindow.*'
