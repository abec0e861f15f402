#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit, end-to-end and
# the window's tests (under a virtual display) in the release build, then the
# core's unit tests again under AddressSanitizer + UBSan. Ends with one
# summary line of passed and failed tests.
#   scripts/test.sh                  everything
#   scripts/test.sh [ctest args...]  only the release build's tests, e.g. -R string_plus_test
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
say() { printf '[korvanta] %s\n' "$*" >&2; }

"$top/scripts/setup.sh" "$build"

export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
# The tests start their own recorded sites; a proxy of the caller's must not leak in.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

logs=()
status=0

# run_ctest LOG ARGS...: runs ctest on a virtual display (the window's tests
# need one), keeping its output for the summary.
run_ctest() {
  local log="$1"
  shift
  logs+=("$log")
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure "$@" 2>&1 | tee "$log" \
    || status=1
}

say "running the tests of the release build"
run_ctest "$build/test.log" --test-dir "$build" -j"$(nproc)" "$@"
if (($# == 0)); then
  say "building the core's unit tests with AddressSanitizer + UBSan (build-asan)"
  asan_log="$top/build-asan/build.log"
  mkdir -p "$top/build-asan"
  if (cd "$top" && cmake --preset asan >/dev/null && cmake --build --preset asan >"$asan_log" 2>&1); then
    run_ctest "$top/build-asan/test.log" --test-dir "$top/build-asan" -L unit -j"$(nproc)"
  else
    tail -n 60 "$asan_log" >&2
    say "the AddressSanitizer build failed"
    status=1
  fi
fi

passed=0
failed=0
for log in "${logs[@]}"; do
  p=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" || true)
  f=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Timeout|Exception|Not Run)' "$log" || true)
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "[korvanta] tests: $passed passed, $failed failed"
[[ $status -eq 0 && $failed -eq 0 ]]
