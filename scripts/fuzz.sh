#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) into build-fuzz/ and runs one or each of them for
# SECONDS (default 60) from the committed seeds plus a working corpus. What they find
# stays outside the repository: $PANORIN_FUZZ_DIR/TARGET/ (default
# ~/.cache/panorin-fuzz/TARGET/), with crashes/ (the inputs that failed), corpus/ (what
# was learned; the next run starts from it) and fuzz.log.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
# SECONDS 0 only runs each target once over its seeds (what CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scenario stationfile commandline settings audio)
which=${1:-all}
seconds=${2:-60}
if [ "$which" = all ]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $which "* ]]; then
  chosen=("$which")
else
  echo "usage: scripts/fuzz.sh [TARGET|all] [SECONDS]; the targets: ${targets[*]}" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2
  exit 2
fi

# clang with its runtime libraries (libFuzzer, the sanitizers) and what the readers build on.
packages=(clang libclang-rt-dev cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools libgl-dev
          libyaml-cpp-dev libsndfile1-dev libsamplerate0-dev libkissfft-dev libpulse-dev libxcb1-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DPANORIN_FUZZ=ON -DPANORIN_TESTS=OFF -DPANORIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${chosen[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# What each target's inputs may be at most, and how slow one may be before it is a finding.
declare -A maxLen=([scenario]=8192 [stationfile]=1100 [commandline]=1024 [settings]=4096 [audio]=16384)
declare -A timeout=([scenario]=30 [stationfile]=30 [commandline]=10 [settings]=10 [audio]=10)

status=0
for t in "${chosen[@]}"; do
  binary=build-fuzz/fuzz/fuzz_$t
  options=(-max_len="${maxLen[$t]}" -timeout="${timeout[$t]}" -rss_limit_mb=2048 -print_final_stats=1)
  if [ -f "fuzz/$t.dict" ]; then options+=(-dict="$PWD/fuzz/$t.dict"); fi
  if [ "$seconds" -eq 0 ]; then
    echo "fuzz: $t over its seeds"
    if ! "$binary" "${options[@]}" -runs=0 "$PWD/fuzz/seeds/$t" </dev/null >"build-fuzz/fuzz-$t.log" 2>&1; then
      tail -n 40 "build-fuzz/fuzz-$t.log"
      echo "fuzz: $t failed on a seed (build-fuzz/fuzz-$t.log)"
      status=1
    fi
    continue
  fi
  dir=$(realpath -m "${PANORIN_FUZZ_DIR:-$HOME/.cache/panorin-fuzz}/$t")
  mkdir -p "$dir/corpus" "$dir/crashes"
  echo "fuzz: $t for ${seconds}s; findings in $dir/crashes, the corpus in $dir/corpus, the log $dir/fuzz.log"
  if ! "$binary" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$dir/crashes/" \
      "$dir/corpus" "$PWD/fuzz/seeds/$t" </dev/null >"$dir/fuzz.log" 2>&1; then
    status=1
    grep -E "^==[0-9]+==ERROR|^SUMMARY|panorin fuzz:|Test unit written" "$dir/fuzz.log" || tail -n 20 "$dir/fuzz.log"
  fi
  grep -E "^#[0-9]+ +DONE|^stat::" "$dir/fuzz.log" || true
  echo "fuzz: $t: $(ls "$dir/corpus" | wc -l) corpus files, $(ls "$dir/crashes" | wc -l) findings in $dir/crashes"
done
exit $status
