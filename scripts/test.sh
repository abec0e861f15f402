#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit, end-to-end and
# the window's tests (under a virtual display) in the release build; then the
# unit and end-to-end tests under AddressSanitizer + UBSan, the worker tests
# under ThreadSanitizer and a few seconds of each fuzz target, whose trees
# build in the background meanwhile; beside those, the Debian package is made,
# installed, tried and removed (scripts/check-package.sh).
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

# build_preset NAME: configures and builds the preset NAME in build-NAME and
# writes how that went (ok or failed) to build-NAME/build.status.
build_preset() {
  local dir="$top/build-$1"
  mkdir -p "$dir"
  if cmake --preset "$1" >"$dir/configure.log" 2>&1 \
      && cmake --build --preset "$1" >"$dir/build.log" 2>&1; then
    echo ok >"$dir/build.status"
  else
    echo failed >"$dir/build.status"
  fi
}

# test_preset NAME [ctest args...]: waits for build_preset NAME to end, then
# runs the preset's tests.
test_preset() {
  local name="$1"
  shift
  local dir="$top/build-$name"
  while [[ ! -s "$dir/build.status" ]] && kill -0 "$builder" 2>/dev/null; do sleep 1; done
  if [[ -s "$dir/build.status" && $(<"$dir/build.status") == ok ]]; then
    run_ctest "$dir/test.log" --preset "$name" -j"$(nproc)" "$@"
  else
    cat "$dir/configure.log" >&2
    tail -n 60 "$dir/build.log" >&2
    say "the $name build failed"
    status=1
  fi
}

presets=(asan tsan fuzz)
if (($# == 0)); then
  # The sanitizer and fuzzing trees build one after another while the tests
  # run, at the lowest priority: they take the time the tests leave idle and
  # hardly slow a timed test down.
  for name in "${presets[@]}"; do rm -f "$top/build-$name/build.status"; done
  say "building ${presets[*]} in the background (build-*/build.log)"
  (
    renice -n 19 "$BASHPID" >/dev/null
    for name in "${presets[@]}"; do build_preset "$name"; done
  ) &
  builder=$!
fi

say "running the tests of the release build"
run_ctest "$build/test.log" --test-dir "$build" -j"$(nproc)" "$@"
if (($# == 0)); then
  # The package needs only the release tree: it is checked beside the other
  # trees' tests, and its report printed after them.
  say "the Debian package: made, installed, run and removed again (in the background)"
  "$top/scripts/check-package.sh" >"$build/package-check.log" 2>&1 &
  package_check=$!
  say "unit and end-to-end tests under AddressSanitizer + UBSan (build-asan)"
  test_preset asan -L 'unit|e2e'
  say "the worker tests under ThreadSanitizer (build-tsan)"
  test_preset tsan
  say "a short run of every fuzz target (build-fuzz)"
  test_preset fuzz
  wait "$builder"
  package_status=0
  wait "$package_check" || package_status=$?
  cat "$build/package-check.log" >&2
  ((package_status == 0)) || status=1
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
