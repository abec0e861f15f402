#!/usr/bin/env python3
"""Writes the result pages the benchmarks read: one recorded result page per
site as served, and the same page with its block of rows repeated 10 and 100
times. Everything around the rows (head, list start, pager, footer) stays
once, so a scaled page is what the site would send for 10x or 100x rows.

    scale_pages.py FIXTURES_SITES_DIR OUT_DIR

OUT_DIR/pages.tsv lists them: site, scale, rows, bytes, file (TAB separated).
"""
import os
import sys

# The page each site is measured on (北京 / java, page 1) and the row markers
# of its site run: start marker, open tag, close tag of one row block.
SITES = [
    ("51job", "bj-java-p1.html", b'<tr class="tr0"', b"<tr", b"</tr>"),
    ("chinahr", "bj-java-p1.html", b'class="border_divied"', b"<td", b"</td>"),
    ("zhaopin", "bj-java-p1.html", b'class="showTR"', b"<tr", b"</tr>"),
    ("58", "bj-java-p1.html", b'<dl logr="', b"<dl", b"</dl>"),
    ("ganji", "bj-java-p1.html", b'<dl class="list-sty1-bg clearfix"', b"<dl", b"</dl>"),
]
SCALES = (1, 10, 100)


def block_end(page, start, marker, open_tag, close_tag):
    """Returns the end of the balanced block whose start marker stands at
    start (the row cut of the site runs: the marker is the one open level)."""
    depth = 1
    i = start + len(marker)
    while i < len(page):
        if page.startswith(open_tag, i):
            depth += 1
        elif page.startswith(close_tag, i):
            depth -= 1
            if depth == 0:
                return i + len(close_tag)
        i += 1
    raise ValueError("row block never closes")


def row_span(page, marker, open_tag, close_tag):
    """Returns (begin, end, rows): the whole lines from the first row to the
    last one, and how many rows they hold."""
    first = page.index(marker)
    last = page.rindex(marker)
    begin = page.rindex(b"\n", 0, first) + 1
    end = page.index(b"\n", block_end(page, last, marker, open_tag, close_tag)) + 1
    return begin, end, page.count(marker, begin, end)


def main():
    sites_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    index = []
    for site, name, marker, open_tag, close_tag in SITES:
        with open(os.path.join(sites_dir, site, "search", name), "rb") as f:
            page = f.read()
        begin, end, rows = row_span(page, marker, open_tag, close_tag)
        for scale in SCALES:
            scaled = page[:begin] + page[begin:end] * scale + page[end:]
            file_name = f"{site}-x{scale}.html"
            with open(os.path.join(out_dir, file_name), "wb") as f:
                f.write(scaled)
            index.append(f"{site}\t{scale}\t{rows * scale}\t{len(scaled)}\t{file_name}\n")
    with open(os.path.join(out_dir, "pages.tsv"), "w", encoding="ascii") as f:
        f.write("# site\tscale\trows\tbytes\tfile\n")
        f.writelines(index)


if __name__ == "__main__":
    main()
