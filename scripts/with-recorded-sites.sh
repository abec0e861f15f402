#!/usr/bin/env bash
# Runs a command against the recorded job sites: korvanta-replay (from the
# build in build/) serves tests/fixtures/sites on loopback and the command gets
# it as its HTTP proxy, so nothing leaves this machine. Ends with the
# command's exit status; the recorded sites stop with it.
#   scripts/with-recorded-sites.sh COMMAND [ARGS...]
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { printf '[korvanta] %s\n' "$*" >&2; }

# korvanta-replay prints its port on its first line once it accepts.
coproc REPLAY { exec "$top/build/tools/replay/korvanta-replay" --port 0 "$top/tests/fixtures/sites"; }
replay_pid=$REPLAY_PID
trap 'kill "$replay_pid" 2>/dev/null || true' EXIT
if ! read -r -t 10 -u "${REPLAY[0]}" port || [[ ! $port =~ ^[0-9]+$ ]]; then
  say "the recorded sites did not come up"
  exit 1
fi
proxy="http://127.0.0.1:$port"
say "recorded sites served at $proxy"
status=0
env -u no_proxy -u NO_PROXY http_proxy="$proxy" "$@" || status=$?
exit "$status"
