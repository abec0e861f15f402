#!/usr/bin/python3
"""The rows of the benchmark pages cut with BeautifulSoup, the way the common
Python job scrapers do it: decode the page, parse it with the standard
library's parser, find the rows by class and read each cell's text.

    bs4_extract.py PAGES_DIR EXPECTED_JSON [--budget S] [--max-scale N]
"""
from bs4 import BeautifulSoup

import peer_pages


def text(cell):
    return cell.get_text() if cell is not None else ""


def href(cell):
    link = cell.find("a", href=True) if cell is not None else None
    return link["href"] if link is not None else ""


def rows_51job(soup):
    for row in soup.find("div", class_="resultListDiv").find_all("tr", class_="tr0"):
        cell = row.find("td", class_="td1")
        yield (href(cell), text(cell), text(row.find("td", class_="td2")),
               text(row.find("td", class_="td4")))


def rows_chinahr(soup):
    for row in soup.find("table", class_="joblist_b_border").find_all("td", class_="border_divied"):
        cell = row.find("td", class_="joblist_jobname")
        dates = row.find_all("td", width="105")
        yield (href(cell), text(cell), text(row.find("td", class_="joblist_a")),
               text(dates[1]) if len(dates) > 1 else "")


def rows_zhaopin(soup):
    for row in soup.find("div", class_="search-result-cont").find_all("tr", class_="showTR"):
        cell = row.find("td", class_="Jobname")
        yield (href(cell), text(cell), text(row.find("td", class_="Companyname")),
               text(row.find("td", class_="releasetime")))


def rows_58(soup):
    for row in soup.find("div", id="infolist").find_all("dl", logr=True):
        link = row.find("dt").find("a")
        yield (link.get("href", ""), text(link), text(row.find("dd", class_="w271")),
               text(row.find("dd", class_="w68")))


def rows_ganji(soup):
    for row in soup.find_all("dl", class_="list-sty1-bg"):
        link = row.find("div", class_="j-title").find("a")
        company = row.find("div", class_="j-comp").find("a")
        yield (peer_pages.GANJI_BASE + link.get("href", ""), text(link), text(company),
               text(row.find("p", class_="time")))


ROWS = {"51job": rows_51job, "chinahr": rows_chinahr, "zhaopin": rows_zhaopin, "58": rows_58,
        "ganji": rows_ganji}


def extract(site, page_bytes):
    soup = BeautifulSoup(peer_pages.page_text(site, page_bytes), "html.parser")
    return list(ROWS[site](soup))


if __name__ == "__main__":
    peer_pages.run("bs4", extract)
