#!/usr/bin/env bash
# Puts everything the build needs on this machine: Debian packages, and SDL 3
# built from Debian's source package into a prefix outside the work tree.
# Safe to run again and again: once everything is in place it returns at once.
set -euo pipefail

DEPS_ROOT="${VELMORIA_DEPS:-/opt/velmoria-deps}"
PREFIX_FILE="$DEPS_ROOT/sdl3-prefix"

PACKAGES=(
  g++ cmake ninja-build pkgconf perl xz-utils dpkg-dev
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxrandr-dev libxss-dev
  libxfixes-dev libxtst-dev
  libwayland-dev libxkbcommon-dev libegl-dev libgl-dev
  libasound2-dev libpulse-dev libdecor-0-dev libudev-dev libdbus-1-dev
  libsqlite3-dev libsodium-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
)

say() { printf 'setup: %s\n' "$*" >&2; }
die() { printf 'setup: error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    die "need root rights for: $*"; fi
}

missing_packages() {
  local p status
  for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || printf '%s\n' "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  say "installing Debian packages: $(echo $missing)"
  as_root apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# The mirror comes from this machine's own apt sources, never from this repo.
debian_mirror() {
  local uri=""
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    uri=$(awk 'tolower($1)=="uris:" { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' \
            /etc/apt/sources.list.d/*.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\// && $i !~ /security/) { print $i; exit } }' \
            /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || die "no Debian mirror found in /etc/apt/sources.list or /etc/apt/sources.list.d"
  printf '%s\n' "${uri%/}"
}

# A private apt configuration that only knows the source packages of the newer suites.
APT_OPTS=()
prepare_private_apt() {
  local dir="$DEPS_ROOT/apt" mirror
  mirror=$(debian_mirror)
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  {
    for suite in sid testing trixie; do
      printf 'deb-src [trusted=yes] %s %s main\n' "$mirror" "$suite"
    done
  } > "$dir/sources.list"
  APT_OPTS=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
            -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
            -o "Acquire::Check-Valid-Until=false" -o "APT::Sandbox::User=root")
  apt-get "${APT_OPTS[@]}" update -qq >/dev/null || die "could not read the source lists of $mirror"
}

# Versions of libsdl3 the mirror lists, newest first: 3.4.x first, then the rest.
candidate_versions() {
  apt-cache "${APT_OPTS[@]}" showsrc libsdl3 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u -r -V |
    awk '/^3\.4\./ { print; next } { rest[n++] = $0 } END { for (i = 0; i < n; i++) print rest[i] }'
}

# Debian's +ds tarball may lack the generated case-folding table; its packaging
# regenerates it with the script SDL ships, and so do we.
regenerate_casefolding() {
  local src="$1" header="$1/src/stdlib/SDL_casefolding.h"
  [ -f "$header" ] && return 0
  local script
  script=$(find "$src/build-scripts" -name 'makecasefoldhashtable*' | head -n 1)
  [ -n "$script" ] || die "SDL_casefolding.h is missing and no generator script was found"
  local data
  data=$(find /usr/share/unicode "$src" -name CaseFolding.txt 2>/dev/null | head -n 1)
  say "regenerating SDL_casefolding.h with $(basename "$script")"
  if [ -z "$data" ]; then
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq unicode-data >/dev/null || true
    data=$(find /usr/share/unicode -name CaseFolding.txt 2>/dev/null | head -n 1)
  fi
  [ -n "$data" ] || die "CaseFolding.txt not found (package unicode-data)"
  (cd "$src" && perl "$script" < "$data" > "$header") || die "could not regenerate SDL_casefolding.h"
}

check_backends() {
  local config="$1" missing=() d
  for d in SDL_VIDEO_DRIVER_X11 SDL_VIDEO_DRIVER_WAYLAND SDL_VIDEO_DRIVER_OFFSCREEN SDL_VIDEO_DRIVER_DUMMY \
           SDL_AUDIO_DRIVER_ALSA SDL_AUDIO_DRIVER_PULSEAUDIO SDL_AUDIO_DRIVER_DUMMY; do
    grep -Eq "^#define $d( |$)" "$config" || missing+=("$d")
  done
  [ ${#missing[@]} -eq 0 ] || die "SDL was configured without ${missing[*]} (a development header is missing)"
}

build_sdl_version() {
  local version="$1" work="$DEPS_ROOT/work-$1" prefix="$DEPS_ROOT/sdl3-$1"
  rm -rf "$work" && mkdir -p "$work"
  chown _apt "$work" 2>/dev/null || true
  say "fetching the source of libsdl3 $version"
  if ! (cd "$work" && apt-get "${APT_OPTS[@]}" source -qq --download-only "libsdl3=$version" >/dev/null 2>&1); then
    say "libsdl3 $version did not download"
    rm -rf "$work"
    return 1
  fi
  local dsc
  dsc=$(ls "$work"/*.dsc | head -n 1)
  (cd "$work" && dpkg-source --no-check -x "$dsc" src >/dev/null) || die "could not unpack $dsc"
  regenerate_casefolding "$work/src"
  say "building SDL $version"
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_INSTALL_DOCS=OFF -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON \
    -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF \
    -DSDL_SNDIO=OFF -DSDL_KMSDRM=OFF -DSDL_GPU=OFF -DSDL_VULKAN=OFF -DSDL_CAMERA=OFF \
    > "$work/configure.log" 2>&1 || die "SDL configure failed, see $work/configure.log"
  local config
  config=$(find "$work/build" -name SDL_build_config.h | head -n 1)
  [ -n "$config" ] || die "SDL_build_config.h was not generated"
  check_backends "$config"
  cmake --build "$work/build" -j "$(nproc)" > "$work/build.log" 2>&1 || die "SDL build failed, see $work/build.log"
  cmake --install "$work/build" > "$work/install.log" 2>&1 || die "SDL install failed, see $work/install.log"
  printf '%s\n' "$prefix" > "$PREFIX_FILE.tmp" && mv "$PREFIX_FILE.tmp" "$PREFIX_FILE"
  touch "$prefix/.velmoria-built"
  rm -rf "$work"
  say "SDL $version installed in $prefix"
}

sdl_ready() {
  [ -f "$PREFIX_FILE" ] || return 1
  local prefix
  prefix=$(cat "$PREFIX_FILE")
  [ -f "$prefix/.velmoria-built" ] && [ -d "$prefix/lib/cmake/SDL3" ]
}

install_sdl() {
  sdl_ready && return 0
  as_root mkdir -p "$DEPS_ROOT"
  [ -w "$DEPS_ROOT" ] || die "$DEPS_ROOT is not writable"
  prepare_private_apt
  local versions v
  versions=$(candidate_versions)
  [ -n "$versions" ] || die "the mirror lists no source package libsdl3"
  for v in $versions; do
    build_sdl_version "$v" && return 0
  done
  die "no version of libsdl3 could be downloaded (tried: $(echo $versions))"
}

install_packages
install_sdl
