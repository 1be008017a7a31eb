#!/bin/sh
# Renders the shipped audio with the game's own renderers and measures it:
#   scripts/music_report.sh [folder]   every piece of assets/audio/musica: form,
#                                      length, section loudness, low end, DC;
#                                      with a folder, also each piece as a WAV
#   scripts/music_report.sh --efectos [folder]  every effect's share of mid and
#                                      low energy; with a folder, each as a WAV
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/velmoria_music_report
c++ -std=c++20 -O2 -I"$root/src" -I"$root/tests" "$root/scripts/music_report.cpp" "$root/src/sound/Music.cpp" \
    "$root/src/sound/Synth.cpp" "$root/src/foundation/KeyValueFile.cpp" "$root/src/foundation/TextFile.cpp" \
    -o "$out"
if [ "$1" = "--efectos" ]; then
    shift
    exec "$out" --efectos "$root/assets/audio/efectos.cfg" "$@"
fi
exec "$out" "$root/assets/audio/musica" "$@"
