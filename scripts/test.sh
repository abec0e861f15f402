#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit, end-to-end and
# the window's tests (under a virtual display) in the release build; then the
# unit and end-to-end tests under AddressSanitizer + UBSan, the worker tests
# under ThreadSanitizer and a few seconds of each fuzz target; last, the
# Debian package is made, installed, tried and removed (scripts/check-package.sh).
# Ends with one summary line of passed and failed tests.
#   scripts/test.sh                  everything
#   scripts/test.sh [ctest args...]  only the release build's tests, e.g. -R string_plus_test
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
say() { printf '[korvanta] %s\n' "$*" >&2; }

"$top/scripts/setup.sh"
# The presets are found from the source folder.
cd "$top"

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

# run_preset NAME [ctest args...]: configures and builds the preset NAME in
# its own folder and runs its tests.
run_preset() {
  local name="$1"
  shift
  local dir="$top/build-$name"
  mkdir -p "$dir"
  if cmake --preset "$name" >/dev/null && cmake --build --preset "$name" >"$dir/build.log" 2>&1; then
    run_ctest "$dir/test.log" --preset "$name" -j"$(nproc)" "$@"
  else
    tail -n 60 "$dir/build.log" >&2
    say "the $name build failed"
    status=1
  fi
}

say "running the tests of the release build"
run_ctest "$build/test.log" --test-dir "$build" -j"$(nproc)" "$@"
if (($# == 0)); then
  say "unit and end-to-end tests under AddressSanitizer + UBSan (build-asan)"
  run_preset asan -L 'unit|e2e'
  say "the worker tests under ThreadSanitizer (build-tsan)"
  run_preset tsan
  say "a short run of every fuzz target (build-fuzz)"
  run_preset fuzz
  say "the Debian package: made, installed, run and removed again"
  "$top/scripts/check-package.sh" || status=1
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
