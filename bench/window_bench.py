#!/usr/bin/env python3
"""Times the window beside the floor of its stack (run by bench/run.sh under
a virtual display): start-up to the search page shown, with a notice that
asks for a banner and with one that does not, also when the notice host
accepts and never answers; appending page batches until the result panel
holds 2 000 cards, and the memory then, under both notices.

    window_bench.py --build DIR --out FILE [--quick] [--before DIR]

window-bench is the program's own start-up (RunKorvanta) with a hook that
reports; window-floor is one bare QWebEngineView given the same page. Both
print JSON lines with CLOCK_MONOTONIC times (see bench/WindowProbe.h); the
start-up is measured from just before the process is started. With
--before, the window-bench of another build (an earlier version) runs in the
same rounds, so that before and after meet the same load on the machine.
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


def write_plain_notice(folder):
    """Writes into folder a notice that asks for no banner (only a footer)."""
    with open(os.path.join(folder, "manifest.tsv"), "w", encoding="utf-8") as manifest:
        manifest.write("http://notice.korvanta.test/2.html\t200\ttext/html; charset=utf-8\t"
                       "2.html\n")
    with open(os.path.join(folder, "2.html"), "w", encoding="utf-8") as notice:
        notice.write("<html><body><p>#gegz#Korvanta#gegz#</p></body></html>\n")


def fmt_s(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 1 else f"{seconds:.2f} s"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--before", help="a build folder of an earlier version, measured alongside")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("window_bench: no display (run it under xvfb-run)")
    programs = {"korvanta": os.path.join(args.build, "bench/window-bench"),
                "floor": os.path.join(args.build, "bench/window-floor")}
    if args.before:
        programs["before"] = os.path.join(args.before, "bench/window-bench")
        if not os.access(programs["before"], os.X_OK):
            sys.exit(f"window_bench: {programs['before']} is not built")
    env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1",
               QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
    env.pop("KORVANTA_BENCH_CARDS", None)
    with_cards = dict(env, KORVANTA_BENCH_CARDS=str(CARDS))
    # Every program runs under both notices in every round, so that both meet
    # the same load; the floor shows no notice, and runs as often for that.
    notices = ("banner", "plain")
    runs = {notice: {name: [] for name in programs} for notice in notices}
    created = {name: [] for name in programs}
    appends = {notice: {name: [] for name in programs} for notice in notices}
    with tempfile.TemporaryDirectory() as folder:
        write_plain_notice(folder)
        replays = [start_replay(args.build), start_replay(args.build, folder)]
        proxies = {"banner": replays[0][1], "plain": replays[1][1]}
        try:
            for name, program in programs.items():
                run(program, dict(env, http_proxy=proxies["banner"]))  # cold caches
            for _ in range(3 if args.quick else 9):
                for notice in notices:
                    for name, program in programs.items():
                        shown, events = run(program, dict(env, http_proxy=proxies[notice]))
                        runs[notice][name].append(shown)
                        if notice == "banner":
                            created[name].append(
                                next(e["t"] for e in events if e["event"] == "created"))
            for _ in range(1 if args.quick else 3):
                for notice in notices:
                    for name, program in programs.items():
                        appends[notice][name].append(append_summary(run(
                            program, dict(with_cards, http_proxy=proxies[notice]),
                            timeout=300)[1]))
        finally:
            for replay, _ in replays:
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

    def row(what, measure, fmt, note):
        """A row of the measure (name -> value) of every program; note gets
        korvanta's value and the floor's."""
        values = {name: measure(name) for name in programs}
        cells = {name: fmt(value) for name, value in values.items()}
        return dict(cells, what=what, note=note(values["korvanta"], values["floor"]))

    def median_of(notice, pick):
        return lambda name: statistics.median(pick(a) for a in appends[notice][name])

    def ratio(k, f):
        return f"x{k / f:.2f} the floor"

    def spread(values):
        return f"{min(values) * 1000:.0f}-{max(values) * 1000:.0f} ms"

    def start_note(notice):
        return lambda k, f: (f"{ratio(k, f)}; runs {spread(runs[notice]['korvanta'])} "
                             f"(floor {spread(runs[notice]['floor'])})")

    rows = []
    start_k = statistics.median(runs["banner"]["korvanta"])
    rows.append(row("start-up to search page shown, notice asks for a banner",
                    lambda name: statistics.median(runs["banner"][name]), fmt_s,
                    start_note("banner")))
    rows.append(row("  of which: process start to window built and shown",
                    lambda name: statistics.median(created[name]), fmt_s, lambda k, f: ""))
    rows.append(row("  of which: window shown to page loaded",
                    lambda name: (statistics.median(runs["banner"][name]) -
                                  statistics.median(created[name])), fmt_s, lambda k, f: ""))
    rows.append(row("start-up to search page shown, notice asks for no banner",
                    lambda name: statistics.median(runs["plain"][name]), fmt_s,
                    start_note("plain")))
    silent = statistics.median(silent_starts)
    rows.append({"what": "start-up, notice host never answers", "korvanta": fmt_s(silent),
                 "floor": "-", "note": f"x{silent / start_k:.2f} a start with a notice host that answers"})
    first = median_of("banner", lambda a: a[0])
    last = median_of("banner", lambda a: a[1])
    rows.append(row(f"append one page batch, cards 1-{EDGE}", first, fmt_s, ratio))
    rows.append(row(f"append one page batch, cards {CARDS - EDGE + 1}-{CARDS}", last, fmt_s,
                    lambda k, f: f"{ratio(k, f)}; growth x{k / first('korvanta'):.2f} "
                                 f"(floor x{f / first('floor'):.2f})"))

    def mib(notice, fields):
        return median_of(notice, lambda a: sum(a[2][f] for f in fields) / 1024)

    def more(k, f):
        return f"{k - f:+.0f} MiB ({(k - f) / f * 100:+.0f} %)"

    for notice, when in (("banner", "notice asks for a banner"),
                         ("plain", "notice asks for no banner")):
        for fields, what in ((("self_peak_kb",), "window process"),
                             (("children_peak_kb",), "Qt WebEngine processes (sum)"),
                             (("self_peak_kb", "children_peak_kb"), "all processes")):
            rows.append(row(f"peak memory after {CARDS} cards, {what}, {when}", mib(notice, fields),
                            lambda v: f"{v:.0f} MiB", more))
        # An earlier window-bench may not count the processes.
        rows.append(row(f"Qt WebEngine processes after {CARDS} cards, {when}",
                        median_of(notice, lambda a: a[2].get("children", -1)),
                        lambda v: "-" if v < 0 else f"{v:.0f}", lambda k, f: ""))
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump({"runs": len(runs["banner"]["korvanta"]),
                   "append_runs": len(appends["banner"]["korvanta"]),
                   "rows": rows, "starts": runs, "created": created}, out, indent=1)


if __name__ == "__main__":
    main()
