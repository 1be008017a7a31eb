#!/usr/bin/env bash
# Sets up the machine, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

# Headless unless a display is really there to use.
if [ -n "${CI:-}" ] || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
  export SDL_VIDEO_DRIVER=offscreen SDL_AUDIO_DRIVER=dummy
fi
# LeakSanitizer reports what the system's display and audio libraries keep for
# the whole process; only our own code's leaks are interesting.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake --preset dev -DVELMORIA_WERROR=$werror >/dev/null
cmake --build --preset dev
ctest --preset dev
