#!/usr/bin/env bash
# Makes one MP3 recording for every syllable listed in syllables.txt, named
# <syllable>.mp3 ("lv4.mp3" for lü4), in the app's asset folder
# assets/app_assets/assets/audios/pinyin/.
#
# Each syllable is spoken by espeak-ng's Mandarin voice in its pinyin-reading
# form (cmn-latn-pinyin, which reads tone-numbered pinyin such as "lv4"),
# trimmed of leading and trailing silence and normalised with sox, and
# encoded with lame as a 32 kbit/s mono MP3 at 22.05 kHz.
#
# Usage: make_pinyin_audio.sh [--missing-only] [output folder] [jobs]
#   --missing-only  only make files that are not there yet
#   output folder   default: <repo>/assets/app_assets/assets/audios/pinyin
#   jobs            parallel encoders, default: the number of cores
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
missing_only=0
if [[ "${1:-}" == "--missing-only" ]]; then missing_only=1; shift; fi
out="${1:-$repo/assets/app_assets/assets/audios/pinyin}"
jobs="${2:-$(nproc)}"
list="$here/syllables.txt"

for tool in espeak-ng sox lame; do
  command -v "$tool" >/dev/null || { echo "make_pinyin_audio: $tool is not installed" >&2; exit 1; }
done
[[ -f "$list" ]] || { echo "make_pinyin_audio: $list is missing (run list_syllables.mjs)" >&2; exit 1; }
mkdir -p "$out"

# Speaking rate in words per minute: slower than espeak-ng's 175 so that a
# syllable is clear to a child, yet short enough (under 0.7 s) to fit the
# 700 ms slot of a syllable sequence.
export QUILLON_SPEECH_RATE=135
export QUILLON_OUT="$out"
export QUILLON_MISSING_ONLY="$missing_only"

make_one() {
  local s="$1"
  # Syllables are plain lower-case letters with a tone digit; anything else
  # in the list is refused rather than passed to a command.
  [[ "$s" =~ ^[a-z]+[1-5]$ ]] || { echo "make_pinyin_audio: skipping bad entry '$s'" >&2; return 0; }
  local target="$QUILLON_OUT/$s.mp3"
  if [[ "$QUILLON_MISSING_ONLY" == 1 && -s "$target" ]]; then return 0; fi
  local tmp; tmp="$(mktemp -d)"
  espeak-ng -v cmn-latn-pinyin -s "$QUILLON_SPEECH_RATE" -w "$tmp/raw.wav" "$s"
  # Trim silence at both ends (reverse, trim, reverse), leave 10 ms before and
  # 30 ms after the sound, and normalise the peak to -1 dBFS. -R -D keep the
  # output the same from run to run (fixed seed, no dither).
  sox -q -R -D "$tmp/raw.wav" -b 16 "$tmp/trim.wav" \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse \
    pad 0.01 0.03 norm -1
  lame --quiet -m m -b 32 --resample 22.05 "$tmp/trim.wav" "$tmp/out.mp3"
  mv -f "$tmp/out.mp3" "$target"
  rm -rf "$tmp"
}
export -f make_one

start=$(date +%s%N)
grep -v '^\s*$' "$list" | xargs -P "$jobs" -n 1 bash -c 'make_one "$0"'
end=$(date +%s%N)
count=$(find "$out" -maxdepth 1 -name '*.mp3' | wc -l)
ms=$(( (end - start) / 1000000 ))
printf 'make_pinyin_audio: %d recordings in %s (%d.%03d s with %s jobs)\n' "$count" "$out" $((ms / 1000)) $((ms % 1000)) "$jobs"
