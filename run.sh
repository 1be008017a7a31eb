#!/usr/bin/env bash
# Sets up the machine, builds the game in Release and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ ! -x ./build/release/bin/velmoria ]; then
  echo "run.sh: the velmoria executable is not part of the build yet (see README, 'What does not work yet')" >&2
  exit 1
fi
exec ./build/release/bin/velmoria "$@"
