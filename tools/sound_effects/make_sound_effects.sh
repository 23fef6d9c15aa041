#!/usr/bin/env bash
# Makes the sound effects and the game music that the learning screens and
# games play, synthesised with sox (no recorded source) and encoded with lame
# as mono MP3 files in assets/app_assets/assets/audios/:
#
#   flip.mp3       a short soft tick (card flip, taps, flaps, drops)
#   match.mp3      a rising two-note chime (a right answer, a pair found)
#   nomatch.mp3    a low falling buzz (a wrong answer)
#   correct.mp3    a bright single bell (a right answer, games' own name)
#   crack.mp3      a short crackle (an egg shell breaking)
#   win.mp3        a rising arpeggio with a held chord (a game won)
#   bgm_game.mp3   24 s of light game music (C - G - Am - F, three times)
#   silence/silence_100ms.mp3   100 ms of silence (joins clips in exports)
#
# Usage: make_sound_effects.sh [output folder]
#   output folder  default: <repo>/assets/app_assets/assets/audios
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/assets/app_assets/assets/audios}"

for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make_sound_effects: $tool is not installed" >&2; exit 1; }
done
mkdir -p "$out/silence"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# sox in repeatable mode (fixed seed for noise) without dither, so a run gives
# the same files as the last one.
SOX=(sox -q -R -D)
RATE=44100

# encode <wav> <mp3> [bitrate]
encode() {
  lame --quiet -m m -b "${3:-48}" "$1" "$work/enc.mp3"
  mv -f "$work/enc.mp3" "$2"
}

# tone <file> <seconds> <synth spec...>: one mono 16-bit clip at RATE.
tone() {
  local file="$1" len="$2"; shift 2
  "${SOX[@]}" -n -r "$RATE" -c 1 -b 16 "$file" synth "$len" "$@"
}

# flip: a 90 ms band-passed noise tick with a fast decay.
tone "$work/flip_raw.wav" 0.09 pinknoise
"${SOX[@]}" "$work/flip_raw.wav" "$work/flip.wav" sinc 1500-6000 fade q 0.003 0.09 0.07 gain -n -3
encode "$work/flip.wav" "$out/flip.mp3"

# match: E6 then A6, bell-like plucks, the second overlapping the first.
tone "$work/m1.wav" 0.35 pluck E6
tone "$work/m2.wav" 0.45 pluck A6
"${SOX[@]}" "$work/m2.wav" "$work/m2d.wav" pad 0.11 0
"${SOX[@]}" -m "$work/m1.wav" "$work/m2d.wav" "$work/match.wav" fade q 0 0.56 0.2 gain -n -2
encode "$work/match.wav" "$out/match.mp3"

# nomatch: a square-wave buzz falling from 220 Hz to 140 Hz, softened.
tone "$work/nm.wav" 0.35 square 220-140
"${SOX[@]}" "$work/nm.wav" "$work/nomatch.wav" lowpass 1200 fade q 0.01 0.35 0.12 gain -n -4
encode "$work/nomatch.wav" "$out/nomatch.mp3"

# correct: a C7 sine bell with its octave and a long decay.
tone "$work/c1.wav" 0.5 sine C7
tone "$work/c2.wav" 0.5 sine C6
"${SOX[@]}" -m "$work/c1.wav" "$work/c2.wav" "$work/correct.wav" fade l 0.005 0.5 0.45 gain -n -2
encode "$work/correct.wav" "$out/correct.mp3"

# crack: two short bursts of high noise, the second quieter.
tone "$work/k1.wav" 0.05 whitenoise
"${SOX[@]}" "$work/k1.wav" "$work/k1f.wav" gain -6 highpass 2500 fade q 0.001 0.05 0.04
"${SOX[@]}" "$work/k1f.wav" "$work/k2.wav" gain -8 pad 0.06 0
"${SOX[@]}" -m "$work/k1f.wav" "$work/k2.wav" "$work/crack.wav" gain -n -3
encode "$work/crack.wav" "$out/crack.mp3"

# win: C5 E5 G5 C6 rising, then the C major chord held.
parts=()
for n in C5 E5 G5; do
  tone "$work/w_$n.wav" 0.14 pluck "$n"
  parts+=("$work/w_$n.wav")
done
tone "$work/w_chord.wav" 0.9 pluck C6 pluck E6 pluck G6
"${SOX[@]}" "${parts[@]}" "$work/w_chord.wav" "$work/win_raw.wav"
"${SOX[@]}" "$work/win_raw.wav" "$work/win.wav" fade q 0 1.32 0.4 gain -n -2
encode "$work/win.wav" "$out/win.mp3"

# bgm_game: a plucked arpeggio over a soft bass, one bar for each of four chords
# (C, G, Am, F), the four bars played three times: 24 s at 120 bpm.
beat=0.25
declare -A chords=(
  [C]="C4 E4 G4 E4 C5 G4 E4 G4"
  [G]="B3 D4 G4 D4 B4 G4 D4 G4"
  [Am]="A3 C4 E4 C4 A4 E4 C4 E4"
  [F]="A3 C4 F4 C4 A4 F4 C4 F4"
)
declare -A bass=([C]=C3 [G]=G2 [Am]=A2 [F]=F2)
bars=()
i=0
for round in 1 2 3; do
  for c in C G Am F; do
    notes=()
    for n in ${chords[$c]}; do
      tone "$work/n_$i.wav" "$beat" pluck "$n"
      notes+=("$work/n_$i.wav")
      i=$((i + 1))
    done
    "${SOX[@]}" "${notes[@]}" "$work/arp_$c$round.wav"
    tone "$work/bass_$c$round.wav" 2 sine "${bass[$c]}"
    "${SOX[@]}" "$work/bass_$c$round.wav" "$work/bassf_$c$round.wav" fade q 0.02 2 1.5 gain -10
    "${SOX[@]}" -m "$work/arp_$c$round.wav" "$work/bassf_$c$round.wav" "$work/bar_$c$round.wav"
    bars+=("$work/bar_$c$round.wav")
  done
done
"${SOX[@]}" "${bars[@]}" "$work/bgm_raw.wav"
"${SOX[@]}" "$work/bgm_raw.wav" "$work/bgm.wav" fade q 0.5 0 1.5 reverb 20 gain -n -3
encode "$work/bgm.wav" "$out/bgm_game.mp3" 48

# silence_100ms: 100 ms of digital silence.
"${SOX[@]}" -n -r "$RATE" -c 1 -b 16 "$work/silence.wav" trim 0 0.1
encode "$work/silence.wav" "$out/silence/silence_100ms.mp3" 32

echo "make_sound_effects: effects written to $out"
