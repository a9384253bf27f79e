#!/usr/bin/env bash
# Makes the sound files the scenarios beside this script play (committed; run it only
# to change them). sox writes the same bytes on every run: no dither, no random.
set -euo pipefail
cd "$(dirname "$0")"
# Left: C4 E4 G4; right: A4 and E6.
sox -D -r 32000 -c 5 -n -b 16 chord.flac synth 2 sine 261.63 sine 329.63 sine 392.00 sine 440 sine 1318.51 \
  remix 1,2,3 4,5 gain -n -3
# Plucked strings C3 G3 E4 C5, mono.
sox -D -n -r 32000 -c 1 -b 16 pluck.flac synth 2 pluck C3 pluck G3 pluck E4 pluck C5 remix - gain -3
# A sine sweeping 20 Hz to 16 kHz on a logarithmic scale in 4 s, mono.
sox -D -n -r 32000 -c 1 -b 16 sweep.flac synth 4 sine 20/16000 gain -6
