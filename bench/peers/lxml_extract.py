#!/usr/bin/python3
"""The rows of the benchmark pages cut with lxml and XPath, the way a Python
job scraper written for speed does it: parse the bytes with the site's
encoding, select the rows, read each field with a relative XPath.

    lxml_extract.py PAGES_DIR EXPECTED_JSON [--budget S] [--max-scale N]
"""
import lxml.html

import peer_pages

PARSERS = {
    "gbk": lxml.html.HTMLParser(encoding="gbk"),
    "utf-8": lxml.html.HTMLParser(encoding="utf-8"),
}

# Per site: the rows, then URL, title, company and date relative to a row.
XPATHS = {
    "51job": ("//div[@class='resultListDiv']//tr[@class='tr0']",
              "string(td[@class='td1']//a/@href)", "string(td[@class='td1'])",
              "string(td[@class='td2'])", "string(td[@class='td4'])"),
    "chinahr": ("//table[@class='joblist_b_border']//td[@class='border_divied']",
                "string(.//td[@class='joblist_jobname']//a/@href)",
                "string(.//td[@class='joblist_jobname'])", "string(.//td[@class='joblist_a'])",
                "string((.//td[@width='105'])[2])"),
    "zhaopin": ("//div[@class='search-result-cont']//tr[@class='showTR']",
                "string(td[@class='Jobname']//a/@href)", "string(td[@class='Jobname'])",
                "string(td[@class='Companyname'])", "string(td[@class='releasetime'])"),
    "58": ("//div[@id='infolist']/dl[@logr]", "string((dt//a)[1]/@href)", "string((dt//a)[1])",
           "string(dd[@class='w271'])", "string(dd[@class='w68'])"),
    "ganji": ("//dl[contains(@class,'list-sty1-bg')]",
              "string((.//div[@class='fl j-title']//a)[1]/@href)",
              "string((.//div[@class='fl j-title']//a)[1])",
              "string((.//div[@class='fl j-comp']//a)[1])", "string(.//p[@class='time mt-24'])"),
}
COMPILED = {site: [lxml.etree.XPath(x) for x in paths] for site, paths in XPATHS.items()}


def extract(site, page_bytes):
    encoding = "gbk" if site in peer_pages.GBK_SITES else "utf-8"
    tree = lxml.html.document_fromstring(page_bytes, parser=PARSERS[encoding])
    rows_path, url, title, company, date = COMPILED[site]
    prefix = peer_pages.GANJI_BASE if site == "ganji" else ""
    return [(prefix + str(url(row)), str(title(row)), str(company(row)), str(date(row)))
            for row in rows_path(tree)]


if __name__ == "__main__":
    peer_pages.run("lxml", extract)
