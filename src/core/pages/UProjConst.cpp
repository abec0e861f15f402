#include "pages/UProjConst.h"

#include "KorvantaSettings.h"

namespace {

// Joins with no separator, so each path starts with "/".
std::string EntryUrl(const char* host, const char* path) {
  return std::string("http://") + host + path;
}

}  // namespace

TProjConst::TProjConst()
    : FUrl51job(
          EntryUrl(korvanta_settings::kHost51jobSearch, "/jobsearch/advance_search.php?stype=2")),
      FUrlChinahr(EntryUrl(korvanta_settings::kHostChinahr, "/")),
      FUrlZhaopin(EntryUrl(korvanta_settings::kHostZhaopinMain, "/citymap.html")),
      FUrl58(EntryUrl(korvanta_settings::kHost58Main, "/changecity.aspx")),
      FUrlGanji(EntryUrl(korvanta_settings::kHostGanjiMain, "/index.htm")) {}
