#!/usr/bin/env python3
"""Makes the seed inputs of the fuzz targets from the recorded sites.

    make_seeds.py SITES_DIR OUT_DIR SITE...

SITE: the sites in search order, by their folder names (the build passes the
site table's).

OUT_DIR/<target>/ gets small inputs in each target's own layout (see the
comment at the top of each *_fuzz.cpp): the markers the site runs cut with,
paired with the part of a recorded page where they stand. Pages of the GBK
site are decoded first, as the program cuts decoded text. The site-run
targets get the recorded result pages as they are served.
"""
import pathlib
import shutil
import sys

SITES = sys.argv[3:]
SEP = b"\xff"
NEXT_PAGE = "下一页".encode("utf-8")
WINDOW = 1536

# (site, page, start marker, end marker) of CutBetween calls.
BETWEEN = [
    ("51job", "entry.html", b"typeSearchTbl2", b'<div class="redbott">'),
    ("51job", "entry.html", b"<a", b"</a>"),
    ("51job", "entry.html", b"list/", b"%252C00"),
    ("51job", "search/bj-java-p1.html", b'href="', b'"'),
    ("chinahr", "entry.html", b"onclick=\"return selectCity('", b"'"),
    ("chinahr", "search/bj-ceshi-p1.html", b"href='", b"'"),
    ("zhaopin", "city/beijing.html", b"JobLocation", b"/>"),
    ("58", "entry.html", b'<dl id="clist">', b'<div class="footer">'),
    ("58", "search/bj-java-p1.html", b'class="next"', b'">'),
    ("ganji", "entry.html", b'class="all-city"', b'class="link clear"'),
]

# (site, page, anchor, end marker, start marker) of CutBackward calls.
BACKWARD = [
    ("51job", "search/bj-java-p1.html", b"pageron.gif", b">", b"<a"),
    ("chinahr", "search/bj-java-p1.html", NEXT_PAGE, b">", b"<a"),
    ("zhaopin", "search/bj-java-p1.html", b"", b'class="next-page"', b'href="'),
    ("ganji", "search/bj-java-p1.html", b"", NEXT_PAGE, b"<a"),
]

# (site, page, start marker, open tag, close tag) of CutBlock calls.
BLOCK = [
    ("51job", "search/bj-java-p1.html", b'<div class="resultListDiv">', b"<div", b"</div>"),
    ("51job", "search/bj-java-p1.html", b'<tr class="tr0"', b"<tr", b"</tr>"),
    ("51job", "search/bj-java-p1.html", b'<td class="td1"', b"<td", b"</td>"),
    ("51job", "search/bj-java-p1.html", b'<div class="bt_center clearboth"', b"<div", b"</div>"),
    ("chinahr", "entry.html", b'class="fl"', b"<div", b"</div>"),
    ("chinahr", "search/bj-java-p1.html", b'class="joblist_b_border"', b"<table", b"</table>"),
    ("chinahr", "search/bj-java-p1.html", b'class="border_divied"', b"<td", b"</td>"),
    ("chinahr", "search/bj-java-p1.html", b'width="105"', b"<td", b"</td>"),
    ("zhaopin", "entry.html", b'class="tab-content"', b"<div", b"</div>"),
    ("zhaopin", "search/bj-java-p1.html", b'class="showTR"', b"<tr", b"</tr>"),
    ("zhaopin", "search/bj-java-p1.html", b'class="pagesDown"', b"<div", b"</div>"),
    ("58", "search/bj-java-p1.html", b'<dl logr="', b"<dl", b"</dl>"),
    ("58", "search/bj-java-p1.html", b"<dt", b"<dt", b"</dt>"),
    ("ganji", "search/bj-java-p1.html", b'<dl class="list-sty1-bg clearfix"', b"<dl", b"</dl>"),
    ("ganji", "search/bj-java-p1.html", b'class="time mt-24"', b"<p", b"</p>"),
    ("ganji", "search/sh-java-p1.html", b'<dl class="list-noimg job-list"', b"<dl", b"</dl>"),
    ("ganji", "search/sh-java-p1.html", b'class="pageBox"', b"<div", b"</div>"),
]

PROVINCES = [name.encode("utf-8") for name in ("广东省", "河北省", "江苏省", "内蒙古")]
KEYWORDS = ["java", "销售", "C++", "a b", "a&b=c/d?e#f", "50%", "北京", "\t运维\r\n"]
REDIRECTS = [b"-120-http://notice.korvanta.test/banner.html", b"-abc", b"-a--b", b"- 120 -x",
             b',"a""b",c', b"\t1\t2\t", b"-120-http://x/a-b"]


def text_page(sites, site, page):
    data = (sites / site / page).read_bytes()
    return data.decode("gbk", "replace").encode("utf-8") if site == "51job" else data


def window(text, marker):
    """The part of text around the first occurrence of marker."""
    at = max(text.find(marker), 0)
    return text[max(at - 64, 0):at + WINDOW]


def write(out, target, seeds):
    folder = out / target
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for number, seed in enumerate(seeds):
        (folder / f"seed-{number:03d}").write_bytes(seed)


def main():
    sites, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    pages = {}
    def page(site, name):
        if (site, name) not in pages:
            pages[(site, name)] = text_page(sites, site, name)
        return pages[(site, name)]

    between = []
    for number, (site, name, start, end) in enumerate(BETWEEN):
        text = window(page(site, name), start)
        for mode in range(4):
            between.append(bytes([mode + 1, number % 2]) + start + SEP + end + SEP + text)
    write(out, "cut_between_fuzz", between)

    backward = []
    for site, name, anchor, end, start in BACKWARD:
        text = window(page(site, name), end if not anchor else anchor)
        backward.append(bytes([1, 0]) + anchor + SEP + end + SEP + start + SEP + text)
    write(out, "cut_backward_fuzz", backward)

    block = []
    for number, (site, name, start, open_tag, close_tag) in enumerate(BLOCK):
        text = window(page(site, name), start)
        block.append(bytes([number % 2]) + start + SEP + open_tag + SEP + close_tag + SEP + text)
    write(out, "cut_block_fuzz", block)

    cells = [window(page(s, n), m) for s, n, m, _, _ in BLOCK]
    write(out, "strip_tags_fuzz", [cell[:512] for cell in cells])
    city = "北京".encode("utf-8")
    write(out, "contains_fuzz", [city + SEP + window(page(s, "entry.html"), city)[:512]
                                 for s in SITES])
    write(out, "suffix_each_fuzz",
          [bytes([3]) + b"</a>" + SEP + SEP.join(PROVINCES) + SEP +
           window(page("51job", "entry.html"), b"typeSearchTbl2")])
    notices = [(sites / "notice" / "2.html").read_bytes()]
    notices += [p.read_bytes() for p in sorted((sites.parent / "notice-variants").glob("*/2.html"))]
    write(out, "split_delimited_fuzz", REDIRECTS + [b"-" + n for n in notices])
    keywords = [k.encode("utf-8") for k in KEYWORDS] + ["€😀".encode("utf-8")]
    write(out, "encode_bytes_fuzz", [k.encode("gbk") for k in KEYWORDS] + [b"\x80"])
    write(out, "encode_utf8_param_fuzz", keywords + [page("51job", "entry.html")[:256]])

    bodies = [(sites / "51job" / "search" / "bj-java-p1.html").read_bytes()] + notices
    for site in SITES[1:]:
        for name in ("bj-yunying-p1.html", "bj-yunying-p2.html"):
            bodies.append((sites / site / "search" / name).read_bytes()[:4096])
    write(out, "fetch_utf8_fuzz", bodies)

    for site in SITES:
        target = out / f"site_{site}_fuzz"
        if target.exists():
            shutil.rmtree(target)
        shutil.copytree(sites / site / "search", target)


if __name__ == "__main__":
    main()
