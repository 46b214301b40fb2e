#!/usr/bin/env bash
# Makes the wave files of the voice read-out in data/voice/ with espeak-ng's
# Japanese voice and sox: 16-bit mono, leading and trailing silence trimmed,
# normalised, no dither, so that a rerun gives the same bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/packages.sh" espeak-ng sox
out="$root/data/voice"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# espeak-ng reads kana well, but slurs a few of the sound changes of the
# numbers: "さんびゃく" and "さんぜん" come out with a nasal "au", the small っ
# of "ろっぴゃく" and "はっぴゃく" as a breathy h, and "ちょう" and "ふごう" with two
# vowels where one long o belongs. Those are written in its phoneme notation
# ([[...]]: an m or n for ん, a short pause "_" as the held closure before the
# p) or respelt with the long-vowel mark, so that each says the word a Japanese
# listener expects. Check a change by its spectrogram:
#   sox data/voice/300.wav -n spectrogram -o 300.png
words=(
  "sign|ふごー"
  "1|いち"
  "2|に"
  "3|さん"
  "4|よん"
  "5|ご"
  "6|ろく"
  "7|なな"
  "8|はち"
  "9|きゅう"
  "0|ゼロ"
  "10|じゅう"
  "100|ひゃく"
  "300|[[s'amb_j'aku]]"
  "600|[[r\`o_p_j'aku]]"
  "800|[[ha_p_j'aku]]"
  "1000|せん"
  "3000|[[s'anzeN\\]]"
  "8000|はっせん"
  "1e4|まん"
  "1e8|おく"
  "1e12|ちょー"
  "point|てん"
  "minus|マイナス"
)

for entry in "${words[@]}"; do
  name="${entry%%|*}"
  text="${entry#*|}"
  espeak-ng -v ja -s 150 -w "$work/$name.wav" "$text"
  sox -D "$work/$name.wav" "$work/$name-trimmed.wav" \
    silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse
  # A few milliseconds of fade at both ends, so the cut leaves no click.
  sox -D "$work/$name-trimmed.wav" -b 16 -c 1 "$out/$name.wav" fade t 0.005 0 0.01 norm -1
done

# The closing sound: a soft falling chime of two notes, E6 then C6.
sox -D -n -r 22050 -b 16 -c 1 "$work/high.wav" synth 0.22 sine 1318.51 fade q 0.015 0.22 0.18 vol 0.5
sox -D -n -r 22050 -b 16 -c 1 "$work/low.wav" synth 0.45 sine 1046.50 fade q 0.015 0.45 0.40 vol 0.5
sox -D "$work/high.wav" "$work/low.wav" -b 16 -c 1 "$out/end.wav" norm -3

echo "Wrote $(ls "$out"/*.wav | wc -l) wave files to $out"
