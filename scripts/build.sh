#!/usr/bin/env bash
# Installs what is missing, configures and builds one preset (default: debug). Further arguments
# name the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
shift || true
bash scripts/install-deps.sh
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset"
fi
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build --preset "$preset" --parallel "$(nproc)" "${targets[@]}"
