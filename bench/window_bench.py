#!/usr/bin/env python3
"""Times the window beside the floor of its stack (run by bench/run.sh under
a virtual display): start-up to the search page shown, also when the notice
host accepts and never answers, appending page batches until the result
panel holds 2 000 cards, and the memory then.

    window_bench.py --build DIR --out FILE [--quick]

window-bench is the program's own start-up (RunKorvanta) with a hook that
reports; window-floor is one bare QWebEngineView given the same page. Both
print JSON lines with CLOCK_MONOTONIC times (see bench/WindowProbe.h); the
start-up is measured from just before the process is started.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CARDS = 2000
EDGE = 300  # the first and the last cards whose batches are compared


def run(program, env, timeout=90):
    """Runs program; returns (start-up seconds, [events]). The events'
    times become seconds since the start."""
    start = time.monotonic()
    done = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=timeout, check=False)
    events = [json.loads(line) for line in done.stdout.decode().splitlines()
              if line.startswith("{")]
    for event in events:
        event["t"] -= start
    shown = [e for e in events if e["event"] == "shown"]
    if not shown or not shown[0]["ok"]:
        sys.exit(f"window_bench: {program} did not show the search page")
    return shown[0]["t"], events


def append_summary(events):
    """Returns (median batch seconds over the first EDGE cards, the same over
    the last EDGE, memory event)."""
    appends = [e for e in events if e["event"] == "append"]
    if not appends or appends[-1]["cards"] < CARDS:
        sys.exit("window_bench: the appends stopped early")
    first = [e["seconds"] for e in appends if e["cards"] <= EDGE]
    last = [e["seconds"] for e in appends if e["cards"] > CARDS - EDGE]
    memory = next(e for e in events if e["event"] == "memory")
    return statistics.median(first), statistics.median(last), memory


def start_replay(build, folder=os.path.join(TOP, "tests/fixtures/sites")):
    replay = subprocess.Popen(
        [os.path.join(build, "tools/replay/korvanta-replay"), folder],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    port = replay.stdout.readline().decode().strip()
    return replay, f"http://127.0.0.1:{port}"


def fmt_s(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 1 else f"{seconds:.2f} s"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("window_bench: no display (run it under xvfb-run)")
    programs = {"korvanta": os.path.join(args.build, "bench/window-bench"),
                "floor": os.path.join(args.build, "bench/window-floor")}
    replay, proxy = start_replay(args.build)
    env = dict(os.environ, http_proxy=proxy, QTWEBENGINE_DISABLE_SANDBOX="1",
               QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
    env.pop("KORVANTA_BENCH_CARDS", None)
    starts = {"korvanta": [], "floor": []}
    created = {"korvanta": [], "floor": []}
    appends = {"korvanta": [], "floor": []}
    try:
        for name, program in programs.items():
            run(program, env)  # the first start of a process pays for cold caches
        for _ in range(3 if args.quick else 9):
            for name, program in programs.items():
                shown, events = run(program, env)
                starts[name].append(shown)
                created[name].append(next(e["t"] for e in events if e["event"] == "created"))
        with_cards = dict(env, KORVANTA_BENCH_CARDS=str(CARDS))
        for _ in range(1 if args.quick else 3):
            for name, program in programs.items():
                appends[name].append(append_summary(run(program, with_cards, timeout=300)[1]))
    finally:
        replay.terminate()
        replay.wait()

    # A notice host that accepts and never answers: the search page does not
    # wait for the notice.
    silent_starts = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "manifest.tsv"), "w", encoding="utf-8") as manifest:
            manifest.write("http://notice.korvanta.test/2.html\t200\ttext/html\t!never\n")
        replay, silent_proxy = start_replay(args.build, folder)
        try:
            for _ in range(1 if args.quick else 3):
                silent_starts.append(run(programs["korvanta"], dict(env, http_proxy=silent_proxy))[0])
        finally:
            replay.terminate()
            replay.wait()

    def median_of(name, pick):
        return statistics.median(pick(a) for a in appends[name])

    rows = []
    start_k, start_f = statistics.median(starts["korvanta"]), statistics.median(starts["floor"])
    rows.append({"what": "start-up to search page shown", "korvanta": fmt_s(start_k),
                 "floor": fmt_s(start_f), "note": f"x{start_k / start_f:.2f} the floor"})
    made_k, made_f = statistics.median(created["korvanta"]), statistics.median(created["floor"])
    rows.append({"what": "  of which: process start to window built and shown",
                 "korvanta": fmt_s(made_k), "floor": fmt_s(made_f), "note": ""})
    rows.append({"what": "  of which: window shown to page loaded", "korvanta": fmt_s(start_k - made_k),
                 "floor": fmt_s(start_f - made_f), "note": ""})
    silent = statistics.median(silent_starts)
    rows.append({"what": "start-up, notice host never answers", "korvanta": fmt_s(silent),
                 "floor": "-", "note": f"x{silent / start_k:.2f} a start with a notice host that answers"})
    first_k, last_k = median_of("korvanta", lambda a: a[0]), median_of("korvanta", lambda a: a[1])
    first_f, last_f = median_of("floor", lambda a: a[0]), median_of("floor", lambda a: a[1])
    rows.append({"what": f"append one page batch, cards 1-{EDGE}", "korvanta": fmt_s(first_k),
                 "floor": fmt_s(first_f), "note": f"x{first_k / first_f:.2f} the floor"})
    rows.append({"what": f"append one page batch, cards {CARDS - EDGE + 1}-{CARDS}",
                 "korvanta": fmt_s(last_k), "floor": fmt_s(last_f),
                 "note": f"x{last_k / last_f:.2f} the floor; growth x{last_k / first_k:.2f} "
                         f"(floor x{last_f / first_f:.2f})"})
    for field, what in (("self_peak_kb", "peak memory, window process"),
                        ("children_peak_kb", "peak memory, Qt WebEngine processes (sum)")):
        k = median_of("korvanta", lambda a: a[2][field]) / 1024
        f = median_of("floor", lambda a: a[2][field]) / 1024
        rows.append({"what": f"{what}, {CARDS} cards", "korvanta": f"{k:.0f} MiB",
                     "floor": f"{f:.0f} MiB", "note": f"+{k - f:.0f} MiB"})
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump({"runs": len(starts["korvanta"]), "append_runs": len(appends["korvanta"]),
                   "rows": rows, "starts": starts, "created": created}, out, indent=1)


if __name__ == "__main__":
    main()
