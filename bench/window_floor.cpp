// window-floor: the least a Qt WebEngine window does to show the search page:
// one QWebEngineView given the page's bytes. Prints "shown" when the page has
// loaded; with KORVANTA_BENCH_CARDS, then appends the same page batches as
// window-bench with one insertAdjacentHTML each, and prints their times and
// the memory. The floor beside which the program's window is measured.
#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "WindowProbe.h"
#include "pages/UPageTemplates.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWebEngineView view;
  view.resize(890, 610);
  const std::string page = TPageTemplates().SearchPageHtml() + "\r\n";
  QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool ok) {
    PrintEvent("shown", QStringLiteral("\"ok\": %1").arg(ok ? "true" : "false"));
    const int cards = CardsWanted();
    if (cards <= 0) {
      QApplication::quit();
      return;
    }
    auto append = [&view](const std::string& batch) {
      view.page()->runJavaScript(
          QStringLiteral(
              "document.getElementById('searchPanel2').insertAdjacentHTML('beforeend', %1);")
              .arg(ScriptLiteral(QString::fromStdString(batch))),
          QWebEngineScript::ApplicationWorld);
    };
    view.page()->runJavaScript(
        QStringLiteral("document.getElementById('searchPanel2').style.display = 'block';"),
        QWebEngineScript::ApplicationWorld);
    RunAppends(&view, CardBatches(cards), append, [] { QApplication::quit(); });
  });
  view.page()->setContent(QByteArray(page.data(), static_cast<qsizetype>(page.size())),
                          QStringLiteral("text/html;charset=UTF-8"),
                          QUrl(QStringLiteral("http://korvanta.local/")));
  view.show();
  PrintEvent("created");
  return QApplication::exec();
}
