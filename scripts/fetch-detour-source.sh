#!/usr/bin/env bash
# Unpacks the Debian source package of the installed Detour (librecast-dev) into DEST, for the fuzz
# build, which compiles Detour with the fuzzer's coverage and the address checker. The source comes
# through apt with a private configuration that adds the deb-src lines of the machine's own archives,
# so the machine's apt setup is left as it is. Usage: fetch-detour-source.sh DEST
set -euo pipefail
dest="$1"
package=librecast-dev
version="$(dpkg-query -W -f='${source:Version}' "$package")"
source_package="$(dpkg-query -W -f='${source:Package}' "$package")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources.d" "$work/lists/partial" "$work/cache/archives/partial" "$work/get"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb /deb-src /p' "$f" >>"$work/sources.d/machine.list"
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/sources.d"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)

echo "[deps] fetching the source of $source_package $version for the fuzz build"
apt-get "${apt_options[@]}" -qq update
(cd "$work/get" && apt-get "${apt_options[@]}" -qq source --download-only "$source_package=$version")
dpkg-source --no-check -x "$work"/get/*.dsc "$work/unpacked" >/dev/null
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$work/unpacked" "$dest"
echo "[deps] $source_package $version unpacked in $dest"
