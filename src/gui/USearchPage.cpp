/*
 * Keeps the last HTML given to the browser bridge and reloads it when the view's renderer process
 * terminates. It runs the reload hook first, then loads the page again, then reports what
 * happened, with the kind of ending, in the status line as a failure.
 */
#include "USearchPage.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>
#include <utility>

#include "UBrowserBridge.h"
#include "UStatusLine.h"
#include "UWindowBoxes.h"

TSearchPage::TSearchPage(QWebEngineView* view, TBrowserBridge& bridge, TStatusLine& status,
                         const TWindowBoxes& boxes, std::function<void()> beforeReload)
    : QObject(view), FBridge(bridge), FStatus(status), FBeforeReload(std::move(beforeReload)) {
  connect(
      view->page(), &QWebEnginePage::renderProcessTerminated, this,
      [this, &boxes](QWebEnginePage::RenderProcessTerminationStatus ended, int exitCode) {
        boxes.RunHandler([this, ended, exitCode] { RendererEnded(ended, exitCode); });
      },
      // The page is loaded again once the browser has told all it has to
      // tell of the ended renderer.
      Qt::QueuedConnection);
}

void TSearchPage::Show(const std::string& html) {
  FShownHtml = html;
  FBridge.LoadHtml(FShownHtml);
}

// An empty FShownHtml means nothing has been shown yet, so there is nothing to reload and no
// message. A status missing from kHow is reported with the general word 结束.
void TSearchPage::RendererEnded(int status, int exitCode) {
  static const std::map<int, const char*> kHow = {
      {QWebEnginePage::NormalTerminationStatus, u8"意外退出"},
      {QWebEnginePage::AbnormalTerminationStatus, u8"异常退出"},
      {QWebEnginePage::CrashedTerminationStatus, u8"崩溃"},
      {QWebEnginePage::KilledTerminationStatus, u8"被终止"},
  };
  if (FShownHtml.empty()) return;
  const auto how = kHow.find(status);
  // Nothing of what filled the dead page reaches the new one.
  FBeforeReload();
  FBridge.LoadHtml(FShownHtml);
  FStatus.ShowStatus(QString::fromUtf8(u8"搜索页面的显示进程%1（退出码 %2），已重新载入搜索页面，"
                                       u8"搜索结果已清空，请重新搜索；保存列表不受影响。")
                         .arg(QString::fromUtf8(how != kHow.end() ? how->second : u8"结束"))
                         .arg(exitCode)
                         .toStdString(),
                     TStatusKind::Failure);
}
