// window-bench: the program itself (RunKorvanta, the start-up that korvanta's
// main runs) with a hook that prints "shown" when SearchBrowser has loaded the
// search page; with KORVANTA_BENCH_CARDS, it then opens the result panel as
// the search command does and hands the window page batches as a search
// worker does (AppendResults), printing each append's time and the memory.
#include <QWebEngineView>

#include "UBrowserBridge.h"
#include "UMainWindow.h"
#include "USearchSession.h"
#include "UStartup.h"
#include "WindowProbe.h"

int main(int argc, char** argv) {
  return RunKorvanta(argc, argv, [](TMainWindow& form) {
    PrintEvent("created");  // the window is built and shown; its page is loading
    auto* once = new QObject(&form);
    QObject::connect(
        form.SearchBrowser, &QWebEngineView::loadFinished, once, [&form, once](bool ok) {
          delete once;  // later loads (none are expected) are not the start-up
          PrintEvent("shown", QStringLiteral("\"ok\": %1").arg(ok ? "true" : "false"));
          const int cards = CardsWanted();
          if (cards <= 0) {
            form.close();
            return;
          }
          form.FBridge->SetDisplay("searchPanel2", "block");
          form.FBridge->SetInnerHtml("searchPanel2", "<div style=\"height:5px;\">&nbsp;</div>");
          RunAppends(
              form.SearchBrowser, CardBatches(cards),
              [&form](const std::string& batch) { form.FSession->AppendResults(batch); },
              [&form] { form.close(); });
        });
  });
}
