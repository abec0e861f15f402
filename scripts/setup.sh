#!/usr/bin/env bash
# Sets up what is missing for Korvanta on Debian 12 and builds it with the
# release preset (CMakePresets.json) into build/.
# Idempotent: a second run installs nothing and rebuilds only what changed.
#   scripts/setup.sh
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev libqt6svg6 libcurl4-openssl-dev
  libgtest-dev nlohmann-json3-dev python3 xvfb xauth fonts-wqy-microhei
  clang clang-format libclang-rt-14-dev
)

say() { printf '[korvanta] %s\n' "$*" >&2; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  say "installing ${#missing[@]} Debian packages (${missing[*]}); this takes a few minutes the first time"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    | grep --line-buffered -E '^(Unpacking|Setting up)' | awk '{ step = $1 == "Setting" ? "setting up" : "unpacking"; name = $1 == "Setting" ? $3 : $2
             printf "\r[korvanta] %s %-60s", step, name } END { print "" }' >&2
else
  say "Debian packages: all present"
fi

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
