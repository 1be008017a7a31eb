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
# GCC 12's LeakSanitizer finds a dynamic TLS block of a library loaded at
# run time (SDL loads Mesa) by a rule for glibc 2.19: a block that happens to
# start 16 bytes into a page is taken for one with a header in front, and the
# check at exit then scans a range read from that "header" and dies ("Tracer
# caught signal 11"), about once in a few hundred processes. Our own code keeps
# nothing in dynamic TLS, so those blocks need not be followed.
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake --preset dev -DVELMORIA_WERROR=$werror >/dev/null
cmake --build --preset dev
ctest --preset dev
