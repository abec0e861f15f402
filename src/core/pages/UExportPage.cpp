#include "pages/UExportPage.h"

#include "pages/UHtmlText.h"
#include "pages/UPagePieces.h"

namespace {

struct TExportFrame {
  std::string FBeforeFooter;
  std::string FBetween;  // after the footer, before the saved list
  std::string FAfterList;
};

TExportFrame BuildExportFrame() {
  const TPagePieces& p = PagePieces();
  TExportFrame frame;
  frame.FBeforeFooter = p.FPageStart + p.FLayoutTableStart + p.FLayoutRowStart +
                        p.FLayoutCellStart + Spaces(16) + "<div class=\"searchPanel\">";
  // Unlike the search page, the result panel is shown: its start tag has no style.
  frame.FBetween = p.FPanelEnd + p.FResultPanelOpen + ">" + p.FSpacer + p.FCardStart + "<pre>";
  frame.FAfterList = "</pre>" + p.FCardEnd + p.FPanelEnd + p.FLayoutCellEnd + p.FLayoutRowEnd +
                     p.FLayoutTableEnd + p.FBodyEnd + p.FHtmlEnd;
  return frame;
}

}  // namespace

korvanta::TGbkBytes ExportPageHtml(const std::string& footerText, const std::string& savedList) {
  static const TExportFrame frame = BuildExportFrame();
  return korvanta::GbkFromUtf8(frame.FBeforeFooter + korvanta::FooterHtml(footerText) +
                                   frame.FBetween + savedList + frame.FAfterList,
                               korvanta::TGbkLacking::kNumericReference);
}
