#!/usr/bin/env python3
"""Prints the one table of a bench/run.sh run from the raw results it left:
gbench.json (korvanta-bench), peers.jsonl (the Python peers),
search-N.json and urls-N.txt (hyperfine, the replay's request log),
distance-MS.json and distance-MS.log (korvanta-distance-bench and the replay's
log with connection numbers), window.json (window_bench.py), sites.tsv (korvanta-cli
--list-sites). Parts whose results are missing are left out.

    report.py RESULTS_DIR
"""
import json
import os
import statistics
import sys

# The sites in search order by their short names (the option without "--"),
# and each one's domain; main() reads them from sites.tsv.
SITES = []
DOMAINS = {}
SCALES = [1, 10, 100]
OPERATIONS = ["CutBetween", "CutBlock", "CutBackward", "StripTags", "CutBlockRows",
              "BlockReaderRows"]


def fmt_time(seconds):
    if seconds is None:
        return "-"
    for unit, factor in (("s", 1), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= factor:
            return f"{seconds / factor:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def fmt_num(value, digits=3):
    if value is None:
        return "-"
    if value >= 10 ** digits:
        return f"{value:,.0f}"
    return f"{value:.{digits}g}"


def table(header, rows):
    """Returns the rows as aligned text: the first column left, others right."""
    cells = [header] + [[str(c) for c in row] for row in rows]
    widths = [max(len(r[i]) for r in cells) for i in range(len(header))]
    lines = []
    for n, row in enumerate(cells):
        parts = [row[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(row[1:], widths[1:])]
        lines.append("  " + "  ".join(parts))
        if n == 0:
            lines.append("  " + "  ".join("-" * w for w in widths))
    return "\n".join(lines)


def load_json(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class GBench:
    """Median real time (s) and bytes per second of each benchmark."""

    def __init__(self, data):
        self.context = data["context"]
        self.runs = {}
        for b in data["benchmarks"]:
            if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
                continue
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            name = b.get("run_name", b["name"]).removesuffix("_median").removesuffix("/real_time")
            self.runs[name] = (b["real_time"] * scale, b.get("bytes_per_second"))
        self.repetitions = data["benchmarks"][0].get("repetitions", 1) if data["benchmarks"] else 0

    def time(self, name):
        return self.runs.get(name, (None, None))[0]

    def rate(self, name):
        return self.runs.get(name, (None, None))[1]


def ratio(a, b):
    return a / b if a and b else None


def toolkit_section(g):
    rows = []
    for scale in SCALES:
        memmem = g.rate(f"floor/memmem/51job/x{scale}")
        memchr = g.rate(f"floor/memchr/51job/x{scale}")
        for op in OPERATIONS:
            name = f"toolkit/{op}/x{scale}"
            if g.time(name) is None:
                continue
            rate = g.rate(name)
            rows.append([op, f"x{scale}", fmt_time(g.time(name)), fmt_num(rate / 1e6),
                         fmt_num(memmem / 1e6), fmt_num(ratio(memmem, rate)),
                         fmt_num(ratio(memchr, rate))])
    return ("1. Cutting toolkit on the 51job result page (GBK), as the site runs use it\n"
            "   limit: glibc memmem / memchr scanning the same bytes for a marker they lack\n" +
            table(["operation", "scale", "time", "MB/s", "memmem MB/s", "x memmem", "x memchr"],
                  rows))


def cards_section(g):
    rows = []
    for site in SITES:
        base = g.time(f"cards/{site}/x1")
        for scale in SCALES:
            name = f"cards/{site}/x{scale}"
            t = g.time(name)
            if t is None:
                continue
            rate = g.rate(name)
            size = rate * t
            memmem = g.rate(f"floor/memmem/{site}/x{scale}")
            memchr = g.rate(f"floor/memchr/{site}/x{scale}")
            growth = ratio(t, base)
            rows.append([site, f"x{scale}", f"{size / 1024:,.0f} KiB", fmt_time(t),
                         fmt_num(rate / 1e6), fmt_num(memmem / 1e6), fmt_num(ratio(memmem, rate)),
                         fmt_num(ratio(memchr, rate)), f"{growth:.3g} (ideal {scale})"])
    return ("2. One result page to cards (the site run through TJobSearch::Execute, fetches\n"
            "   answered from memory, lookup pages of a few bytes; UTF-8 sites include the\n"
            "   conversion to GBK). Scaled pages repeat the page's rows 10x and 100x.\n" +
            table(["site", "scale", "page", "time", "MB/s", "memmem MB/s", "x memmem", "x memchr",
                   "growth vs x1"], rows))


def peers_section(g, peers):
    med = {(p["peer"], p["site"], p["scale"]): p for p in peers}
    rows = []
    for site in SITES:
        for scale in SCALES:
            k = g.time(f"cards/{site}/x{scale}") if g else None
            lx = med.get(("lxml", site, scale))
            bs = med.get(("bs4", site, scale))
            if not (lx or bs):
                continue
            rows_n = (lx or bs)["rows"]
            rows.append([site, f"x{scale}", rows_n, fmt_time(k),
                         fmt_time(lx and lx["median_s"]), fmt_time(bs and bs["median_s"]),
                         fmt_num(ratio(lx and lx["median_s"], k)),
                         fmt_num(ratio(bs and bs["median_s"], k))])
    return ("3. Peers: URL, title, company and date of every row of the same pages in Python\n"
            "   (lxml.html + XPath; BeautifulSoup with html.parser), decoding included;\n"
            "   each checked to cut exactly Korvanta's rows. Ratio = peer time / Korvanta time.\n" +
            table(["site", "scale", "rows", "Korvanta", "lxml", "bs4", "lxml / Korvanta",
                   "bs4 / Korvanta"], rows))


def searches_section(results):
    rows = []
    for pages in (1, 3, 10):
        data = load_json(os.path.join(results, f"search-{pages}.json"))
        if not data:
            continue
        with open(os.path.join(results, f"urls-{pages}.txt"), "rb") as f:
            requests = sum(1 for _ in f)
        cli, curl = data["results"][0], data["results"][1]
        runs = len(cli["times"])
        rows.append([f"{pages}", requests, fmt_time(cli["median"]), fmt_time(curl["median"]),
                     f"{cli['median'] / curl['median']:.3g}", runs])
    if not rows:
        return None
    return ("4. Whole searches: korvanta-cli, five sites, 北京 / java, through korvanta-replay\n"
            "   (whole process, median); limit: one curl process fetching the same URLs (the\n"
            "   replay's request log) one after another through the same proxy.\n"
            "   The recorded searches end by themselves after 3 or 4 pages per site, so\n"
            "   10 pages per site reads what 4 would.\n" +
            table(["pages/site", "requests", "korvanta-cli", "curl", "cli / curl", "runs"], rows))


def site_of(url):
    host = url.split("://", 1)[-1].split("/", 1)[0].split(":", 1)[0]
    for site in SITES:
        domain = DOMAINS[site]
        if host == domain or host.endswith("." + domain):
            return site
    return "?"


def distance_section(results):
    rows = []
    for distance in (0, 100):
        data = load_json(os.path.join(results, f"distance-{distance}.json"))
        if not data:
            continue
        searches = data["searches"]
        per_site = {}
        with open(os.path.join(results, f"distance-{distance}.log"), "rb") as f:
            for line in f:
                url = line.decode("latin-1").rstrip("\n").split("\t", 1)[1]
                per_site[site_of(url)] = per_site.get(site_of(url), 0) + 1
        requests = sum(per_site.values()) / searches
        chain = max(per_site.values()) / searches
        limit = (chain + 1) * distance / 1000
        before = statistics.median(data["one_after_another_new_connections"])
        kept = statistics.median(data["one_after_another"])
        after = statistics.median(data["side_by_side"])
        rows.append([f"{distance} ms", f"{requests:g}", f"{chain:g}", fmt_time(limit),
                     fmt_time(before), fmt_time(kept), fmt_time(after),
                     fmt_num(ratio(before, limit)), fmt_num(ratio(after, limit)),
                     f"{before / after:.3g}", len(data["side_by_side"])])
    if not rows:
        return None
    return ("5. A search at a distance: 广州 / 销售, five sites, 3 pages each, through\n"
            "   korvanta-replay waiting the distance before every answer and again for every new\n"
            "   connection; the search in-process from request to \"close\" (median), run three\n"
            "   ways in turn in one run: before (sites one after another, a new connection per\n"
            "   fetch), sites one after another over kept connections, and after (side by side,\n"
            "   kept connections). Limit: the longest chain of one site (its requests x distance\n"
            "   + one connection).\n" +
            table(["distance", "requests", "longest chain", "limit", "before", "kept, one by one",
                   "after", "x limit before", "x limit after", "speed-up", "runs"], rows))


def window_section(window):
    if not window:
        return None
    before = any("before" in r for r in window["rows"])
    rows = [[r["what"]] + ([r.get("before", "-")] if before else []) +
            [r["korvanta"], r.get("floor", "-"), r.get("note", "")] for r in window["rows"]]
    return ("6. The window (Xvfb, software rendering): window-bench is the program's own\n"
            "   start-up (RunKorvanta) with a hook that reports; the floor is one bare\n"
            "   QWebEngineView given the same page bytes, appending with insertAdjacentHTML.\n"
            f"   Start-up: median of {window.get('runs', '?')} runs; appends (batches of 23 to 36\n"
            f"   cards, timed to the page's next layout) and memory: median of "
            f"{window.get('append_runs', '?')} runs.\n" +
            ("   before: the window-bench of the build given to --before, in the same rounds.\n"
             if before else "") +
            table(["measure"] + (["before"] if before else []) +
                  ["korvanta", "bare QWebEngineView", "note"], rows))


def window_sift_section(results):
    path = os.path.join(results, "window-sift.jsonl")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.startswith("{")]
    changes = [e for e in events if e["event"] == "change_summary"]
    summary = next((e for e in events if e["event"] == "summary"), None)
    if not changes or not summary:
        return None
    appends = [e for e in events if e["event"] == "append"]
    cards = appends[-1]["cards"]
    last = [e["seconds"] for e in appends if e["cards"] > cards - 1000]
    memory = next(e for e in events if e["event"] == "memory")
    rows = [[e["change"], fmt_time(e["median_seconds"]), fmt_time(e["max_seconds"])]
            for e in changes]
    rows.append(["all changes", fmt_time(summary["sift_median_seconds"]),
                 fmt_time(summary["sift_max_seconds"])])
    rows.append(["a batch appended, the last 1 000 cards", fmt_time(statistics.median(last)),
                 fmt_time(max(last))])
    return (f"7. The results bar over {cards:,} cards (Xvfb, software rendering): window-sift-bench,\n"
            "   each change from the click to the page laid out with the answer, beside the same\n"
            "   cards' arrival in page batches. Memory after the cards: the window "
            f"{memory['self_kb'] / 1024:.0f} MiB,\n   its WebEngine processes "
            f"{memory['children_kb'] / 1024:.0f} MiB.\n" +
            table(["change", "median", "max"], rows))


def main():
    results = sys.argv[1]
    with open(os.path.join(results, "sites.tsv"), encoding="utf-8") as f:
        for line in f:
            option, _, _, domain = line.rstrip("\n").split("\t")[:4]
            SITES.append(option.lstrip("-"))
            DOMAINS[option.lstrip("-")] = domain
    sections = []
    data = load_json(os.path.join(results, "gbench.json"))
    g = GBench(data) if data else None
    if g:
        ctx = g.context
        sections.append(f"Korvanta benchmarks: {ctx.get('date', '')}, {ctx.get('num_cpus')} CPUs at "
                        f"{ctx.get('mhz_per_cpu')} MHz, load {ctx.get('load_avg')}; Google Benchmark "
                        f"median of {g.repetitions} repetitions (real time). MB = 10^6 bytes.")
        sections.append(toolkit_section(g))
        sections.append(cards_section(g))
    peers_path = os.path.join(results, "peers.jsonl")
    if os.path.exists(peers_path):
        with open(peers_path, encoding="utf-8") as f:
            peers = [json.loads(line) for line in f if line.strip()]
        sections.append(peers_section(g, peers))
    for section in (searches_section(results), distance_section(results),
                    window_section(load_json(os.path.join(results, "window.json"))),
                    window_sift_section(results)):
        if section:
            sections.append(section)
    print("\n\n".join(sections))


if __name__ == "__main__":
    main()
