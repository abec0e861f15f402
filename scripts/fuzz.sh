#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each one
# for a given time, one after another; ends with a table of executions and
# coverage per target. Inputs that broke a property or crashed are kept in
# tests/fuzz/corpus-work/crashes/ and make the script fail.
#   scripts/fuzz.sh [seconds-per-target] [target...]    (default 300 s, all targets)
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-fuzz"
seconds="${1:-300}"
shift || true

say() { printf '[korvanta] %s\n' "$*" >&2; }

say "configuring and building the fuzz targets in $build"
(cd "$top" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >/dev/null)

fuzz_dir="$build/tests/fuzz"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for binary in "$fuzz_dir"/*_fuzz; do targets+=("$(basename "$binary")"); done
fi

work="$top/tests/fuzz/corpus-work"
crashes="$work/crashes"
mkdir -p "$crashes"
rows=()
failed=0
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  log="$work/$target.log"
  say "fuzzing $target for $seconds s"
  status=0
  "$fuzz_dir/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="$top/tests/fuzz/markers.dict" -artifact_prefix="$crashes/$target-" \
    "$corpus" "$fuzz_dir/seeds/$target" >"$log" 2>&1 || status=$?
  # The last status line of libFuzzer: "#RUNS DONE cov: N ft: N corp: N/SIZE ...".
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n 1)
  speed=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$log" | tail -n 1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
  result="ok"
  if ((status != 0)); then
    result="FAILED (see $log)"
    failed=$((failed + 1))
  fi
  rows+=("$(printf '%-24s %12s %9s %6s %7s %7s  %s' "$target" "${runs:-?}" "${speed:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result")")
done

printf '%-24s %12s %9s %6s %7s %7s  %s\n' target executions exec/s cov features corpus result
printf '%s\n' "${rows[@]}"
((failed == 0))
