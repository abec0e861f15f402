#!/usr/bin/env bash
# Makes the README's pictures headless, into docs/: the window walked through
# a search on the recorded sites, a quick view, the results bar with two block
# words while a search on slow sites reads its pages, the browser tab, a saved
# card with a note, the export's save dialog and the exported list opened in a
# browser; then two days of tracking jobs in the tab 跟踪 and on the cards, and
# a card's status menu; then the window opened on a kept search showing only
# its jobs never shown before; last, 系统说明's help box.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh"
mkdir -p "$top/docs"
cmake --build "$top/build" --target korvanta-screenshots >/dev/null
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
unset http_proxy no_proxy
xvfb-run -a -s "-screen 0 1600x1000x24" "$top/build/tools/screenshots/korvanta-screenshots" "$top/docs"
