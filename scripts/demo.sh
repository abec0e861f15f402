#!/usr/bin/env bash
# Sets up and builds Korvanta, then searches the bundled recorded job sites:
# korvanta-replay serves tests/fixtures/sites on loopback, and korvanta-cli
# reaches it as its HTTP proxy, so nothing leaves this machine.
#   scripts/demo.sh [CITY [KEYWORD [PAGES]]]     (default: 北京 java 2)
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
city="${1:-北京}"
keyword="${2:-java}"
pages="${3:-2}"

say() { printf '[korvanta] %s\n' "$*" >&2; }

"$top/scripts/setup.sh" "$build"

# korvanta-replay prints its port on its first line once it accepts.
coproc REPLAY { exec "$build/tools/replay/korvanta-replay" --port 0 "$top/tests/fixtures/sites"; }
replay_pid=$REPLAY_PID
trap 'kill "$replay_pid" 2>/dev/null || true' EXIT
if ! read -r -t 10 -u "${REPLAY[0]}" port || [[ ! $port =~ ^[0-9]+$ ]]; then
  say "the recorded sites did not come up"
  exit 1
fi
proxy="http://127.0.0.1:$port"
say "recorded sites served at $proxy"

# With a display, the window would open here on the same proxy; for now the
# demo runs in the terminal.

say "searching $city / $keyword, up to $pages pages on each of the five sites"
env -u no_proxy -u NO_PROXY http_proxy="$proxy" \
  "$build/src/cli/korvanta-cli" --city "$city" --keyword "$keyword" \
  --51job "$pages" --chinahr "$pages" --zhaopin "$pages" --58 "$pages" --ganji "$pages"
