#!/bin/sh
# Renders every piece of assets/audio/musica with the game's own renderer and
# prints its form, length, section loudness, low-end share and DC offset.
# Optional argument: a folder to write the pieces to as WAV files.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/velmoria_music_report
c++ -std=c++20 -O2 -I"$root/src" "$root/scripts/music_report.cpp" "$root/src/sound/Music.cpp" \
    "$root/src/sound/Synth.cpp" "$root/src/foundation/KeyValueFile.cpp" "$root/src/foundation/TextFile.cpp" \
    -o "$out"
"$out" "$root/assets/audio/musica" "$@"
