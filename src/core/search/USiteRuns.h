// The site runs, one per site of the site table; each file USearch<site>.cpp
// holds one. A run says where its site's pages are and how to cut them; its
// TSiteRun reads, notes and hands over.
#pragma once

#include <string>
#include <vector>

class TSiteRun;

void Run51job(TSiteRun& run);
void RunChinahr(TSiteRun& run);
void RunZhaopin(TSiteRun& run);
void Run58(TSiteRun& run);
void RunGanji(TSiteRun& run);
