// window-bench: the program itself (RunKorvanta, the start-up that korvanta's
// main runs) with a hook that prints "shown" when WebBrowser1 has loaded the
// search page; with KORVANTA_BENCH_CARDS, it then opens the result panel as
// the search command does and hands the window page batches as a search
// worker does (PageResult), printing each append's time and the memory.
#include <QWebEngineView>

#include "UStartup.h"
#include "Unit2.h"
#include "WindowProbe.h"

int main(int argc, char** argv) {
  RunKorvanta(argc, argv, [](TForm2& form) {
    PrintEvent("created");  // the window is built and shown; its page is loading
    auto* once = new QObject(&form);
    QObject::connect(form.WebBrowser1, &QWebEngineView::loadFinished, once, [&form, once](bool ok) {
      delete once;  // later loads (none are expected) are not the start-up
      PrintEvent("shown", QStringLiteral("\"ok\": %1").arg(ok ? "true" : "false"));
      const int cards = CardsWanted();
      if (cards <= 0) {
        form.close();
        return;
      }
      form.FBrowserPlus->SetDisplay("searchPanel2", "block");
      form.FBrowserPlus->SetInnerHtml("searchPanel2", "<div style=\"height:5px;\">&nbsp;</div>");
      RunAppends(
          form.WebBrowser1, CardBatches(cards),
          [&form](const std::string& batch) { form.PageResult(batch); }, [&form] { form.close(); });
    });
  });
}
