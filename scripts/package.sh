#!/usr/bin/env bash
# Sets up what is missing, brings the release build (build/) up to date and
# makes the Debian package build/package/korvanta_VERSION_amd64.deb with CPack,
# then checks it with lintian: its findings are printed, and an error fails.
# The last line of standard output is the package's path.
#   scripts/package.sh
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
out="$build/package"
say() { printf '[korvanta] %s\n' "$*" >&2; }

"$top/scripts/setup.sh"
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the programs need.
"$top/scripts/install-packages.sh" --for "the package" --keep /usr/share/lintian dpkg-dev file lintian

say "making the Debian package (cpack -G DEB)"
rm -rf "$out"
log="$build/package.log"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  say "cpack failed"
  exit 1
fi
debs=("$out"/korvanta_*_amd64.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  say "cpack made no korvanta_*_amd64.deb in $out"
  exit 1
fi
deb="${debs[0]}"
say "$(dpkg-deb -f "$deb" Package Version Depends | tr '\n' ' ')"

say "lintian $(basename "$deb")"
if ! lintian --fail-on error --display-info "$deb" >&2; then
  say "lintian found errors in the package"
  exit 1
fi
echo "$deb"
