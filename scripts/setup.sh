#!/usr/bin/env bash
# Sets up what is missing for Korvanta on Debian 12 and builds it with the
# release preset (CMakePresets.json) into build/.
# Idempotent: a second run installs nothing and rebuilds only what changed.
#   scripts/setup.sh                   packages and the build
#   scripts/setup.sh --packages-only   only the packages
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"

packages=(
  g++ cmake ninja-build pkg-config lld
  qt6-base-dev qt6-webengine-dev libqt6svg6 libcurl4-openssl-dev libgumbo-dev
  libgtest-dev libbenchmark-dev nlohmann-json3-dev libsqlite3-dev libsqlitecpp-dev python3 xvfb
  xauth fonts-wqy-microhei
  clang clang-format libclang-rt-14-dev
  appstream desktop-file-utils man-db
  libsystemd-dev dbus-daemon dbus-bin dunst systemd
  qt6-translations-l10n
  gettext locales
  at-spi2-core gir1.2-atspi-2.0 python3-gi
)

say() { printf '[korvanta] %s\n' "$*" >&2; }

# man (the manual pages' test) needs groff's macros, which minimal images leave out.
"$top/scripts/install-packages.sh" --keep /usr/share/groff "${packages[@]}"
# korvanta-cli's Chinese is tried under zh_CN.UTF-8, which minimal images do
# not generate.
if ! locale -a 2>/dev/null | grep -qx 'zh_CN.utf8'; then
  say "generating the locale zh_CN.UTF-8"
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" localedef -i zh_CN -c -f UTF-8 -A /usr/share/locale/locale.alias zh_CN.UTF-8
fi
[[ ${1:-} != --packages-only ]] || exit 0

if [[ ! -f "$build/build.ninja" ]]; then
  say "configuring the build in $build"
  (cd "$top" && cmake --preset release >/dev/null)
fi
say "building (only what changed)"
log="$build/build.log"
if ! (cd "$top" && cmake --build --preset release -- -j"$(nproc)") 2>&1 | tee "$log" \
    | awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r[korvanta] build %s   ", $1; fflush() } END { print "" }' >&2; then
  say "the build failed; its output:"
  tail -n 60 "$log" >&2
  exit 1
fi
