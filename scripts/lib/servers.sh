# shellcheck shell=bash
# Servers of a script's own, stopped when the script exits: a PulseAudio (a
# per-user daemon in a temporary runtime folder, with a null sink "speakers" as
# the default output) and an X server (Xvfb). Sourced by the figure scripts.

exit_steps=()
# Runs the command (a string) when the script exits, before those given earlier.
at_exit() {
  exit_steps+=("$1")
  trap run_exit_steps EXIT
}
run_exit_steps() {
  local i
  for ((i = ${#exit_steps[@]} - 1; i >= 0; i--)); do eval "${exit_steps[i]}" || true; done
}

# Starts the sound server and waits until it answers; exports XDG_RUNTIME_DIR.
start_pulse() {
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  unset PULSE_SERVER
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$XDG_RUNTIME_DIR/log" \
    -L module-native-protocol-unix -L "module-null-sink sink_name=speakers rate=48000 channels=2" -L module-always-sink
  at_exit "kill \"\$(cat '$XDG_RUNTIME_DIR/pulse/pid')\" 2>/dev/null; rm -rf '$XDG_RUNTIME_DIR'"
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}

# Starts Xvfb on a display of its own and waits until it answers; exports
# DISPLAY, and xvfb_pid for measuring it.
start_xvfb() {
  DISPLAY=:$((100 + RANDOM % 400))
  export DISPLAY
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  at_exit "kill $xvfb_pid 2>/dev/null"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Music-like, into FILE: a C major chord of plucked strings over a low C, 0.5 s
# long, REPEATS more times; 48 kHz stereo.
make_chord() {
  local file=$1 repeats=$2 notes=() note
  for note in C3 E4 G4 C5 E5; do
    sox -D -n -r 48000 -c 1 -b 16 "$file.$note.wav" synth 0.5 pluck "$note"
    notes+=("$file.$note.wav")
  done
  sox -D -n -r 48000 -c 1 -b 16 "$file.bass.wav" synth 0.5 sine 65.4 fade 0.01 0.5 0.2
  sox -D -m "${notes[@]}" "$file.bass.wav" -c 2 "$file" gain -n -8 repeat "$repeats"
  rm -f "${notes[@]}" "$file.bass.wav"
}
