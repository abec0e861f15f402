#!/usr/bin/env bash
# Runs every Korvanta benchmark and prints one table: the cutting toolkit and
# the site runs beside a memmem/memchr scan of the same bytes, the Python peers
# (BeautifulSoup, lxml) on the same pages, whole korvanta-cli searches beside
# curl fetching the same URLs through the same proxy, a five-site search with
# its sites one after another and side by side at a distance, beside the
# longest chain of requests of one site, the window beside a bare Qt
# WebEngine window, and the results bar's changes over 20 000 cards.
#
#   bench/run.sh [--build DIR] [--before DIR] [--quick] [--skip PART]...
#     --build DIR  Release build with -DKORVANTA_BENCH=ON (default: build-bench);
#                  configured and brought up to date first
#     --before DIR a build of an earlier version whose window-bench is measured
#                  in the same rounds as this one's (the window part only)
#     --quick      fewer repetitions (for trying the script, not for figures)
#     --skip PART  leave out a part: gbench, peers, searches, distance, window
# The raw results stay in DIR/bench/results/; the table is also written there.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-bench"
quick=0
before=""
skip=" "
while (($#)); do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    --quick) quick=1; shift ;;
    --skip) skip+="$2 "; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--before DIR] [--quick] [--skip gbench|peers|searches|distance|window]..." >&2; exit 2 ;;
  esac
done
quote_words() { local w out=""; for w; do out+="'${w//\'/\'\\\'\'}' "; done; printf '%s' "$out"; }
wants() { [[ "$skip" != *" $1 "* ]]; }
say() { printf '[bench] %s\n' "$*" >&2; }

results="$build/bench/results"
pages="$build/bench/pages"
sites="$top/tests/fixtures/sites"
mkdir -p "$results"

# What the build needs (scripts/setup.sh), then what the parts asked for need.
"$top/scripts/setup.sh" --packages-only
bench_packages=(libbenchmark-dev)
wants peers && bench_packages+=(python3-bs4 python3-lxml)
wants searches && bench_packages+=(hyperfine curl)
"$top/scripts/install-packages.sh" --for "the benchmarks" "${bench_packages[@]}"

# Debian's python3-bs4 and python3-lxml belong to the system interpreter; a
# python3 earlier on PATH may lack them.
python=/usr/bin/python3

say "load before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# --- build --------------------------------------------------------------------
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANTA_BENCH=ON >/dev/null
fi
targets=(korvanta-bench korvanta-cli korvanta-distance-bench korvanta-replay)
if wants window && [[ "$(cmake --build "$build" --target help 2>/dev/null)" == *window-floor:* ]]; then
  targets+=(window-floor window-bench window-sift-bench)
fi
say "building ${targets[*]}"
cmake --build "$build" --target "${targets[@]}" -- -j2 >"$results/build.log" 2>&1 ||
  { tail -n 40 "$results/build.log" >&2; exit 1; }
# The sites in search order, for the searches below and the report.
"$build/src/cli/korvanta-cli" --list-sites >"$results/sites.tsv"

# --- 1. Google Benchmark: toolkit and page to cards ---------------------------
if wants gbench; then
  say "Google Benchmark (toolkit, page to cards, memmem/memchr limits)"
  reps=7; mintime=0.5
  ((quick)) && { reps=3; mintime=0.1; }
  "$build/bench/korvanta-bench" --benchmark_repetitions="$reps" --benchmark_min_time="$mintime" \
    --benchmark_report_aggregates_only=true --benchmark_format=json \
    --benchmark_out="$results/gbench.json" --benchmark_out_format=json >/dev/null
fi

# --- 2. Peers: the same rows with lxml and BeautifulSoup ----------------------
if wants peers; then
  budget=2; ((quick)) && budget=0.3
  : >"$results/peers.jsonl"
  for peer in lxml bs4; do
    say "peer $peer"
    "$python" "$top/bench/peers/${peer}_extract.py" "$pages" "$sites/expected.json" \
      --budget "$budget" >>"$results/peers.jsonl"
  done
fi

# --- 3. Whole searches against korvanta-replay, beside curl -------------------
replay_pid=""
stop_replay() {
  if [[ -n "$replay_pid" ]]; then
    kill "$replay_pid" 2>/dev/null || true
    wait "$replay_pid" 2>/dev/null || true
    replay_pid=""
  fi
}
trap stop_replay EXIT

if wants searches; then
  log="$results/replay.log"
  : >"$log"
  coproc REPLAY { exec "$build/tools/replay/korvanta-replay" --log "$log" "$sites"; }
  replay_pid=$REPLAY_PID
  read -r port <&"${REPLAY[0]}"
  export http_proxy="http://127.0.0.1:$port"
  unset HTTP_PROXY https_proxy HTTPS_PROXY no_proxy NO_PROXY all_proxy ALL_PROXY
  # The searches keep their jobs store in the results, never in the user's.
  export XDG_DATA_HOME="$results/data"
  runs=21; ((quick)) && runs=5
  for pages_per_site in 1 3 10; do
    say "searches of $pages_per_site page(s) per site"
    cli=("$build/src/cli/korvanta-cli" --city 北京 --keyword java)
    while IFS=$'\t' read -r option _; do
      cli+=("$option" "$pages_per_site")
    done <"$results/sites.tsv"
    # One run records the URLs the search fetches; curl then fetches exactly
    # those, one after another, through the same proxy.
    : >"$log"
    "${cli[@]}" >/dev/null 2>&1
    urls="$results/urls-$pages_per_site.txt"
    cp "$log" "$urls"
    config="$results/curl-$pages_per_site.cfg"
    awk '{ gsub(/\\/, "\\\\"); gsub(/"/, "\\\""); printf "url = \"%s\"\noutput = \"/dev/null\"\n", $0 }' \
      "$urls" >"$config"
    curl=(curl --silent --fail --globoff --proxy "$http_proxy" --config "$config")
    "${curl[@]}" || { say "curl could not fetch every URL of $urls"; exit 1; }
    # hyperfine -N runs the commands without a shell, split into words as a
    # POSIX shell would: single-quote every word.
    hyperfine -N --style none --warmup 3 --runs "$runs" \
      --export-json "$results/search-$pages_per_site.json" \
      "$(quote_words "${cli[@]}")" "$(quote_words "${curl[@]}")" >/dev/null
  done
  stop_replay
fi

# --- 4. A search at a distance: sites one after another and side by side -------
# The replay waits DISTANCE ms before every answer and as long again for every
# new connection; its log, with connection numbers, gives each site's chain.
if wants distance; then
  runs=9; ((quick)) && runs=3
  for distance in 0 100; do
    say "广州 / 销售, 3 pages per site, at $distance ms per answer and per new connection"
    log="$results/distance-$distance.log"
    : >"$log"
    coproc REPLAY { exec "$build/tools/replay/korvanta-replay" --log "$log" --log-connections \
                      --latency "$distance" --connect-latency "$distance" "$sites"; }
    replay_pid=$REPLAY_PID
    read -r port <&"${REPLAY[0]}"
    env -u no_proxy -u NO_PROXY http_proxy="http://127.0.0.1:$port" \
      "$build/bench/korvanta-distance-bench" 广州 销售 3 "$runs" >"$results/distance-$distance.json"
    stop_replay
  done
fi

# --- 5. The window ----------------------------------------------------------------
if wants window; then
  if [[ -x "$build/bench/window-floor" && -x "$build/bench/window-bench" ]]; then
    say "window: start-up, appending batches, memory (under xvfb-run)"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$python" "$top/bench/window_bench.py" \
      --build "$build" --out "$results/window.json" $( ((quick)) && echo --quick) \
      ${before:+--before "$before"}
  else
    say "window: window-bench or window-floor not built (needs the window); left out"
    rm -f "$results/window.json"
  fi
fi

# --- 6. The results bar over 20 000 cards -------------------------------------------
if wants window; then
  if [[ -x "$build/bench/window-sift-bench" ]]; then
    say "window: the results bar's changes over 20 000 cards (under xvfb-run)"
    KORVANTA_BENCH_CARDS=$( ((quick)) && echo 5000 || echo 20000) \
      xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window-sift-bench" \
      >"$results/window-sift.jsonl" 2>"$results/window-sift.log" ||
      { tail -n 20 "$results/window-sift.log" >&2; exit 1; }
  else
    rm -f "$results/window-sift.jsonl"
  fi
fi

say "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
"$python" "$top/bench/report.py" "$results" | tee "$results/table.txt"
