#!/usr/bin/env bash
# Installs every Debian package the project needs, and only those that are missing, so that a fresh
# machine needs nothing but this script. Safe to run again: it does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang lld clang-format libclang-rt-14-dev
  libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev
  libbullet-dev librecast-dev libenet-dev libsqlite3-dev sqlite3
  libsdl2-dev libopenal-dev libopus-dev libimgui-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libgl-dev libopengl-dev libgl1-mesa-dri mesa-utils
  sox espeak-ng
  redis-server libhiredis-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "[deps] all ${#packages[@]} packages present"
  exit 0
fi

echo "[deps] installing ${#missing[@]} missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "[deps] done"
