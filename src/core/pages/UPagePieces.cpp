#include "pages/UPagePieces.h"

#include "pages/UPageNames.h"

namespace {

TPagePieces BuildPagePieces() {
  TPagePieces p;
  p.FHtmlStart = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
  p.FHeadStart = "<head>";
  p.FTitle = Spaces(4) + "<title></title>";
  p.FMetaCharset =
      Tabs(1) + "<meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\" />";
  // The style block, each of its lines indented by four spaces.
  for (const char* line : {
           "<style type=\"text/css\">",
           "#sheZhiTbl tr{background-color:#FFFFFF;}",
           ".tdleft{text-align:left;width:180px;}",
           ".tdmiddle{text-align:left;width:220px;}",
           ".searchPanel{width:80%;overflow:auto;border:1px solid #AAAAAA;}",
           ".contentPanel{width:90%;border:1px solid #AAAAAA;background-color:#DDDDDD;"
           "text-align:left;margin-bottom:5px;}",
           "a{text-decoration: none}",
           "a:link{color:#0000CC}",
           "a:visited {color:#0000CC}",
           "a:active {color:#0000CC}",
           "a:hover {text-decoration:underline;color:#0000CC}",
           ".currentMenu{width:33%;height:50px;font-size:30px;}",
           ".nonCurrentMenu{width:33%;height:50px;font-size:30px;background-color:#FFFFFF;"
           "cursor:pointer;}",
           ".leftTop{top:0;left:0;position:absolute;background-color:Red;color:#FFFFFF;"
           "font-weight:bold;width:40%;height:50px;}",
           "</style>",
       }) {
    p.FStyle += Spaces(4) + line;
  }
  p.FScriptStart = Tabs(1) + "<script type=\"text/javascript\">";
  p.FNoContextMenu = Tabs(2) + "document.oncontextmenu=function(){return false;}";
  p.FScriptEnd = Tabs(1) + "</script>";
  p.FHeadEnd = "</head>";
  p.FBodyStart = "<body style=\"background-color:#FFFFFF;font-size:20px;\">";
  p.FPageStart = p.FHtmlStart + p.FHeadStart + p.FTitle + p.FMetaCharset + p.FStyle +
                 p.FScriptStart + p.FNoContextMenu + p.FScriptEnd + p.FHeadEnd + p.FBodyStart;
  // The search page's own rules, in a second style block after the shared one.
  for (const char* line : {
           "<style type=\"text/css\">",
           // A text of any length wraps where it must: the page is never wider
           // than the window.
           "body{overflow-wrap:anywhere;}",
           ".cardShown{outline:3px solid #FF8800;}",
           // A group of cards out of sight is not laid out until it comes
           // near: tens of thousands of cards are shown, hidden and ordered
           // in one step.
           ".cardGroup{content-visibility:auto;}",
           "</style>",
       }) {
    p.FSearchStyle += Spaces(4) + line;
  }
  p.FSearchPageStart = p.FHtmlStart + p.FHeadStart + p.FTitle + p.FMetaCharset + p.FStyle +
                       p.FSearchStyle + p.FScriptStart + p.FNoContextMenu + p.FScriptEnd +
                       p.FHeadEnd + p.FBodyStart;

  p.FLayoutTableStart = Spaces(4) + "<table style=\"width:100%;height:100%;\">";
  p.FLayoutRowStart = Spaces(8) + "<tr>";
  p.FLayoutCellStart = Spaces(12) + "<td align=\"center\" valign=\"top\">";
  p.FResultPanelOpen =
      Spaces(16) + "<div id=\"" + page_names::kResultPanel + "\" class=\"searchPanel\"";
  p.FSpacer = Tabs(5) + Spaces(11) + "<div style=\"height:5px;\">&nbsp;</div>";
  p.FCardStart =
      Spaces(20) + "<div id=\"" + page_names::kCardPanelPrefix + "1\" class=\"contentPanel\">";
  p.FCardEnd = Spaces(20) + "</div>";
  p.FPanelEnd = Spaces(16) + "</div>";
  p.FLayoutCellEnd = Spaces(12) + "</td>";
  p.FLayoutRowEnd = Spaces(8) + "</tr>";
  p.FLayoutTableEnd = Spaces(4) + "</table>";
  p.FBodyEnd = "</body>";
  p.FHtmlEnd = "</html>";
  return p;
}

}  // namespace

const TPagePieces& PagePieces() {
  static const TPagePieces pieces = BuildPagePieces();
  return pieces;
}
