"""What both peers share: the benchmark pages, the check that a peer cuts the
same rows as Korvanta, and the timing loop that prints one median per page.

A peer module calls run(name, extract), where extract(site, page_bytes)
returns [(url, title, company, date), ...] for every row of the page, in
page order, as str.
"""
import argparse
import json
import os
import statistics
import sys
import time

# The site whose pages are GBK; the others serve UTF-8.
GBK_SITES = {"51job"}
# Ganji's job links are paths on the city site; the site run prefixes them.
GANJI_BASE = "http://bj.ganji.com"


def page_text(site, page_bytes):
    """Returns the page decoded as its site serves it."""
    return page_bytes.decode("gbk" if site in GBK_SITES else "utf-8")


def load_pages(pages_dir):
    """Returns [(site, scale, rows, bytes), ...] in the order of pages.tsv."""
    pages = []
    with open(os.path.join(pages_dir, "pages.tsv"), encoding="ascii") as index:
        for line in index:
            if line.startswith("#") or not line.strip():
                continue
            site, scale, rows, _size, name = line.rstrip("\n").split("\t")
            with open(os.path.join(pages_dir, name), "rb") as f:
                pages.append((site, int(scale), int(rows), f.read()))
    return pages


def expected_rows(expected_path, site):
    """Returns the rows Korvanta cuts from the site's first 北京 / java page."""
    with open(expected_path, encoding="utf-8") as f:
        searches = json.load(f)["searches"]
    for search in searches:
        if search["site"] == site and search["city"] == "北京" and search["keyword"] == "java":
            rows = search["pages"][0]["rows"]
            return [(r["url"], r["title"], r["company"], r["date"]) for r in rows]
    raise KeyError(site)


def check(name, extract, pages, expected_path):
    """Exits with a message unless extract gives Korvanta's rows: the
    recorded rows on each recorded page, the same rows repeated on the
    scaled pages."""
    for site, scale, rows, page_bytes in pages:
        want = expected_rows(expected_path, site) * scale
        got = extract(site, page_bytes)
        if len(got) != rows or got != want:
            bad = next((i for i, (g, w) in enumerate(zip(got, want)) if g != w), min(len(got), len(want)))
            sys.exit(f"{name}: {site} x{scale}: {len(got)} rows, want {rows}; first difference at "
                     f"row {bad}: {got[bad:bad + 1]} != {want[bad:bad + 1]}")


def median_seconds(extract, site, page_bytes, budget):
    """Returns the median time of extract on the page and the number of runs:
    at least 5 runs (3 for a run over a second), more while budget lasts."""
    times = []
    start = time.perf_counter()
    while True:
        t0 = time.perf_counter()
        extract(site, page_bytes)
        times.append(time.perf_counter() - t0)
        spent = time.perf_counter() - start
        least = 3 if times[0] > 1.0 else 5
        if len(times) >= least and (spent >= budget or len(times) >= 200):
            return statistics.median(times), len(times)


def run(name, extract):
    parser = argparse.ArgumentParser(description=f"{name}: rows of the benchmark pages, timed")
    parser.add_argument("pages_dir")
    parser.add_argument("expected_json")
    parser.add_argument("--budget", type=float, default=1.0, help="seconds per page (about)")
    parser.add_argument("--max-scale", type=int, default=100)
    args = parser.parse_args()
    pages = [p for p in load_pages(args.pages_dir) if p[1] <= args.max_scale]
    check(name, extract, pages, args.expected_json)
    for site, scale, rows, page_bytes in pages:
        median, runs = median_seconds(extract, site, page_bytes, args.budget)
        print(json.dumps({"peer": name, "site": site, "scale": scale, "rows": rows,
                          "bytes": len(page_bytes), "median_s": median, "runs": runs}), flush=True)
