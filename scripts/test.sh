#!/usr/bin/env bash
# Sets up, builds and runs every test. This is what .ci/run calls.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh test
ctest --preset test --parallel "$(nproc)" "$@"
