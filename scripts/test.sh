#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (unit, end-to-end and
# the window's tests under a virtual display). Ends with one summary line.
#   scripts/test.sh [ctest arguments...]     e.g. scripts/test.sh -R toolkit
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
"$top/scripts/setup.sh" "$build"

export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
# The tests start their own recorded sites; a proxy of the caller's must not leak in.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

log="$build/test.log"
status=0
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" 2>&1 | tee "$log" || status=$?

passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" || true)
failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Timeout|Exception)' "$log" || true)
echo "[korvanta] tests: $passed passed, $failed failed"
[[ $status -eq 0 && $failed -eq 0 ]]
