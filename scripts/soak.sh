#!/usr/bin/env bash
# Long random sessions on every panel size in the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), in virtual time: the heap in
# use per simulated hour, and a verdict per panel (growth, sanitizer reports).
#
#   scripts/soak.sh HOURS [--seed N] [--panels "160x128 480x320"] [--jobs 1|2] [--zoom 1..4]
#
# Logs go to $PANORIN_SOAK_DIR (default ~/.cache/panorin-soak), one folder a run.
# Exit code: 0 when every panel passed, 1 otherwise, 2 for a bad command line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: scripts/soak.sh HOURS [--seed N] [--panels \"WxH ...\"] [--jobs 1|2] [--zoom 1..4]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
hours=$1
shift
[[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
seed=""
panels=""
jobs=2
zoom=2
while [ $# -gt 0 ]; do
  case $1 in
    --seed) [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage; seed=$2; shift 2 ;;
    --panels) [ $# -ge 2 ] || usage; panels=$2; shift 2 ;;
    --jobs) [ $# -ge 2 ] && [[ $2 =~ ^[12]$ ]] || usage; jobs=$2; shift 2 ;;
    --zoom) [ $# -ge 2 ] && [[ $2 =~ ^[1-4]$ ]] || usage; zoom=$2; shift 2 ;;
    *) usage ;;
  esac
done
# Every size of the host's panel table, smallest first (as the tests find them).
if [ -z "$panels" ]; then
  panels=$(grep -o 'geometry[0-9]*x[0-9]*' host/panel/panelsize.cpp | sed 's/^geometry//' | tr '\n' ' ')
fi
if [ -z "$seed" ]; then
  seed=$(( ($(date +%s) ^ RANDOM * 32768 ^ RANDOM) % 4294967296 ))
fi

# The sanitizer build, as scripts/test.sh configures it.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPANORIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$(nproc)" --target panorin_soak
program=$root/build-asan/tests/soak/panorin_soak

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TZ=UTC QT_QPA_PLATFORM=offscreen

out=${PANORIN_SOAK_DIR:-$HOME/.cache/panorin-soak}/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$out"
echo "soak: $hours simulated hours on ${panels% }, seed $seed, zoom $zoom, $jobs at a time; logs in $out"

soak_one() {
  local panel=$1 start end status=0
  start=$(date +%s)
  "$program" --panel "$panel" --hours "$hours" --seed "$seed" --zoom "$zoom" --output "$out" >"$out/$panel.log" 2>&1 || status=$?
  end=$(date +%s)
  echo "$status $((end - start))" >"$out/$panel.result"
  echo "soak: $panel done in $((end - start)) s, exit code $status"
}

began=$(date +%s)
running=0
for panel in $panels; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  soak_one "$panel" &
  running=$((running + 1))
done
wait
wall=$(( $(date +%s) - began ))

# The summary: one row a panel from its log.
summary=$out/summary.txt
failed=0
{
  echo "Soak of $hours simulated hours a panel, seed $seed, zoom $zoom ($(date -u '+%Y-%m-%d %H:%M UTC'))"
  printf '%-8s %9s %8s %14s %14s %12s %12s %10s %s\n' panel sim-hours real-s "in-use h1 B" "in-use last B" \
    "memo +B" "rest +B" sanitizer verdict
  for panel in $panels; do
    log=$out/$panel.log
    read -r status seconds <"$out/$panel.result"
    first=$(awk '$3 == "hour" && $4 == 1 { print $11 }' "$log")
    last=$(awk '$3 == "hour" { v = $11 } END { print v }' "$log")
    simulated=$(awk '$3 == "hour" { n = $4 } END { print n + 0 }' "$log")
    memo=$(sed -n 's/.*of which \([-+0-9]*\) B the image memo.*/\1/p' "$log")
    rest=$(sed -n 's/.*B the image memo; \([-+0-9]*\) B the rest.*/\1/p' "$log")
    reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" || true)
    verdict=PASS
    if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ] || ! grep -q "^soak $panel PASS$" "$log"; then
      verdict="FAIL (exit $status)"
      failed=1
    fi
    printf '%-8s %9s %8s %14s %14s %12s %12s %10s %s\n' "$panel" "$simulated" "$seconds" "${first:--}" \
      "${last:--}" "${memo:--}" "${rest:--}" "$reports" "$verdict"
  done
  echo "Wall time: $wall s"
  echo "Replay a panel: $program --panel WxH --hours $hours --seed $seed --zoom $zoom"
} | tee "$summary"
exit $failed
