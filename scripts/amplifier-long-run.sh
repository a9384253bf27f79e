#!/usr/bin/env bash
# The amplifier over a long run: the Release window in a real X server (Xvfb)
# with a PulseAudio of its own, music played in a loop into "Sonorel
# amplifier", the panel in the spectrum view, and the remote's volume keys held
# in turn (down, then up, 15 s each, the X server repeating them). At the end
# the program quits on SIGTERM and says how often its output ran out of sound.
# Usage: scripts/amplifier-long-run.sh [MINUTES] (default 10)
# A watcher (bench/stall_watch) notes every time the machine wakes a
# real-time thread 20 ms late or more, and each underrun is set beside the
# stalls: one within half a second of a stall of 25 ms or more is the machine's.
# With LONG_RUN_LOGS=FOLDER, the program's messages, the stalls and the
# machine's load second by second (vmstat) are kept there.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
source scripts/lib/servers.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANORIN_TESTS=OFF -DPANORIN_BENCH=ON >/dev/null
cmake --build build-release --target panorin stall_watch >/dev/null

start_xvfb
start_pulse
work=$XDG_RUNTIME_DIR/long-run
mkdir -p "$work"
make_chord "$work/chord.wav" 59  # 30 s

# The Computer input selected: the spectrum view once awake, hearing the
# device. The panel obeys only remote codes it has learned: Vol + and Vol -.
printf '[General]\n0002=1\n0083=274\n0084=275\n' > "$work/settings.ini"
PANORIN_REPORT_UNDERRUNS=1 QT_QPA_PLATFORM=xcb build-release/panorin --settings "$work/settings.ini" \
  2> "$work/panorin.err" &
app=$!
at_exit "kill $app 2>/dev/null"
vmstat -t 1 > "$work/vmstat.log" &
at_exit "kill $! 2>/dev/null"
build-release/bench/stall_watch $((minutes * 60 + 30)) > "$work/stalls.txt" &
at_exit "kill $! 2>/dev/null"
window=$(timeout 30 xdotool search --sync --name "Sonorel display emulator" | head -n 1)
for _ in $(seq 100); do pactl list short sinks | grep -q sonorel_amplifier && break; sleep 0.1; done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xset r on
xdotool keydown 1; sleep 0.2; xdotool keyup 1  # out of stand-by

# A process group of its own: the loop and its player stop together.
# shellcheck disable=SC2016
setsid bash -c 'while :; do paplay -d sonorel_amplifier "$0"; done' "$work/chord.wav" &
player=$!
at_exit "kill -- -$player 2>/dev/null"

# Nanoseconds the process's threads have run, as the scheduler counts them.
cpu_of() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
load0=$(cut -d' ' -f1-3 /proc/loadavg)
cpu0=$(cpu_of "$app")
start=$SECONDS
end=$((start + minutes * 60))
while [ "$SECONDS" -lt "$end" ]; do
  for key in minus plus; do
    xdotool keydown "$key"
    sleep 15
    xdotool keyup "$key"
  done
done
cpu1=$(cpu_of "$app")
elapsed=$((SECONDS - start))
# After a held volume up: the music is heard on the default output.
timeout 1 parec -d speakers.monitor --format=s16le --rate=48000 --channels=2 > "$work/end.raw" || true
level=$(sox -t raw -r 48000 -c 2 -e signed -b 16 "$work/end.raw" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
load1=$(cut -d' ' -f1-3 /proc/loadavg)

kill -TERM "$app"
wait "$app" || true
underruns=$(sed -n 's/^panorin: amplifier output underruns: //p' "$work/panorin.err")
echo "Load average before: $load0; after: $load1"
echo "Run: $elapsed s with music, the spectrum view and the volume keys held"
awk -v c="$((cpu1 - cpu0))" -v s="$elapsed" 'BEGIN { printf "Program CPU: %.2f %% of one core\n", 100 * c / 1e9 / s }'
echo "Music heard at the end (RMS of 1 s of the default output): ${level:-none}"
echo "Underruns: ${underruns:-not reported}"
sed -n 's/^panorin: amplifier input gaps: /Gaps in the input (holes in the music): /p' "$work/panorin.err"
echo "Machine stalls (a real-time thread woken late): $(grep -c '^stall' "$work/stalls.txt" || true) of 20 ms or more, worst $(
  awk '/^stall/ { if ($7 > w) w = $7 } END { printf "%.1f ms", w }' "$work/stalls.txt")"
sed -n 's/^panorin: underruns at (monotonic clock, s): //p' "$work/panorin.err" | tr ' ' '\n' | { grep . || true; } |
  awk -v stalls="$work/stalls.txt" '
    BEGIN { while ((getline line < stalls) > 0) { split(line, f, " "); if (f[1] == "stall" && f[7] >= 25) { n++; end[n] = f[5]; late[n] = f[7] } } }
    { u = $1; why = "no stall seen"
      for (i = 1; i <= n; i++) if (u >= end[i] - late[i] / 1000 - 0.1 && u <= end[i] + 0.5) why = sprintf("the machine stalled %.0f ms", late[i])
      printf "Underrun at %.3f s: %s\n", u, why }'
if [ -n "${LONG_RUN_LOGS:-}" ]; then
  mkdir -p "$LONG_RUN_LOGS"
  cp "$work/panorin.err" "$work/vmstat.log" "$work/stalls.txt" "$LONG_RUN_LOGS/"
fi
pactl list short sinks | grep -q sonorel_amplifier && echo "the device is still there after quitting" >&2 && exit 1
[ -n "$underruns" ]
