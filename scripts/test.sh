#!/usr/bin/env bash
# Sets up, builds and runs every test. This is what .ci/run calls.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh test
ctest --preset test --parallel "$(nproc)" "$@"
# The fuzz targets must keep building with clang and libFuzzer too (the suite above replayed their
# inputs); the build folder is kept, so after the first run this builds only what changed.
bash scripts/build.sh fuzz
