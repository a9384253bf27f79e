#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build with
# Qt 5, the AddressSanitizer + UndefinedBehaviorSanitizer build, the build
# with Qt 6, and the fuzz targets once over their seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
# Compiles are cached across runs (in ~/.cache/ccache, whatever the checkout's folder).
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPANORIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")

unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
cmake -S . -B build-qt6 -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPANORIN_QT=6 >/dev/null
cmake --build build-qt6 -j "$jobs"
(cd build-qt6 && ctest --output-on-failure -j "$jobs")

# The fuzz targets (clang, their own build folder build-fuzz), once over their seeds.
scripts/fuzz.sh all 0
