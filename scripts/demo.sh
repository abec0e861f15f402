#!/usr/bin/env bash
# Sets up and builds Korvanta, then runs it on the bundled recorded job sites
# (scripts/with-recorded-sites.sh), so nothing leaves this machine.
# With a display the Korvanta window opens (the recorded sites stop when it
# closes); without one, or with --cli, korvanta-cli searches every site
# and prints the cards. The demo keeps its jobs store and saved list in a
# data folder of its own, build/demo-data, so the recorded jobs never reach
# the user's own (~/.local/share/Korvanta).
#   scripts/demo.sh [--cli] [CITY [KEYWORD [PAGES]]]     (default: 北京 java 2)
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
mode=window
if [[ ${1:-} == --cli ]]; then
  mode=cli
  shift
fi
[[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] || mode=cli
city="${1:-北京}"
keyword="${2:-java}"
pages="${3:-2}"

say() { printf '[korvanta] %s\n' "$*" >&2; }

"$top/scripts/setup.sh"

export XDG_DATA_HOME="$build/demo-data"
say "this demo keeps its jobs and saved list in $XDG_DATA_HOME/Korvanta, not in your own"

if [[ $mode == window ]]; then
  say "opening the Korvanta window; try 北京, 上海 or 广州 with java or 销售"
  # Chromium refuses to run sandboxed as root.
  [[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
  exec "$top/scripts/with-recorded-sites.sh" "$build/src/gui/korvanta"
fi

cli="$build/src/cli/korvanta-cli"
sites=()
while IFS=$'\t' read -r option _; do
  sites+=("$option" "$pages")
done < <("$cli" --list-sites)
say "searching $city / $keyword, up to $pages pages on each of the $((${#sites[@]} / 2)) sites"
exec "$top/scripts/with-recorded-sites.sh" "$cli" --city "$city" --keyword "$keyword" "${sites[@]}"
