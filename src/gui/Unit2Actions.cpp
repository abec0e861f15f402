// TForm2's result actions: the three card commands (quick view, browser
// view, save), the export of the saved list, and closing the window while the
// list is not exported.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWebEngineView>
#include <optional>

#include "UFindBar.h"
#include "UGbkText.h"
#include "UWebPage.h"
#include "Unit2.h"
#include "actions/UQuickView.h"
#include "actions/USafeFile.h"
#include "actions/USavedList.h"
#include "pages/UExportPage.h"
#include "pages/UPageNames.h"
#include "search/USites.h"
#include "web/UCodePage.h"
#include "web/USystem.h"

using korvanta::Gbk;
using korvanta::NothingToExport;
using korvanta::SaveBlock;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

using namespace page_names;

// Shows text in memo in place of the memo's own document while it lives;
// then the own document is back, with its text, undo history, cursor and
// scroll position exactly as they were.
class TShownInstead {
 public:
  TShownInstead(QPlainTextEdit* memo, const QString& text)
      : FMemo(memo),
        FOwn(memo->document()),
        FOwnParent(FOwn->parent()),
        FCursor(memo->textCursor()),
        FScrolled(memo->verticalScrollBar()->value()) {
    FShown.setDocumentLayout(new QPlainTextDocumentLayout(&FShown));
    FShown.setDefaultFont(FOwn->defaultFont());
    FShown.setPlainText(text);
    // The memo deletes a replaced document that is its own child.
    FOwn->setParent(nullptr);
    FMemo->setDocument(&FShown);
  }
  ~TShownInstead() {
    FMemo->setDocument(FOwn);
    FOwn->setParent(FOwnParent);
    FMemo->setTextCursor(FCursor);
    FMemo->verticalScrollBar()->setValue(FScrolled);
  }
  TShownInstead(const TShownInstead&) = delete;
  TShownInstead& operator=(const TShownInstead&) = delete;

 private:
  QPlainTextEdit* FMemo;
  QTextDocument* FOwn;
  QObject* FOwnParent;
  QTextCursor FCursor;
  int FScrolled;
  QTextDocument FShown;
};

}  // namespace

void TForm2::Button1Click() {
  // The page takes the focus back first, as it had it, without moving:
  // hiding the focused 关闭 would hand the focus on along the tab chain, and
  // the page, focused that way, focuses its first input and scrolls there.
  WebBrowser1->setFocus(Qt::OtherFocusReason);
  Panel1->hide();
  StopQuickView();
}

void TForm2::EscapePressed() {
  if (FindBar->isVisible() && FindBar->isAncestorOf(QApplication::focusWidget())) {
    FindBar->Close();
  } else if (Panel1->isVisible()) {
    Button1Click();
  } else {
    FindBar->Close();
  }
}

void TForm2::Button2Click() {
  static const std::string kNothingSaved = Gbk(u8"您还未保存任何内容！");
  const QString boxText = Memo1->toPlainText();
  const std::string list = ToCrLf(ToGbk(boxText));
  if (NothingToExport(list)) {
    FSystem->ShowHint(kNothingSaved);
    return;
  }
  const std::string page = ExportPageHtml(FFooterText, list);
  QString file;
  {
    // While the dialog is open the tab shows the page source.
    const TShownInstead shown(Memo1, FromGbk(ToLf(page)));
    file = FChooseExportFile();
  }
  if (file.isEmpty()) return;
  std::string reason;
  if (!WriteFileSafely(QFile::encodeName(file).toStdString(), page, reason)) {
    FShowError(QStringLiteral("Cannot create file \"%1\". %2")
                   .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(reason)));
    return;
  }
  FExportedList = boxText;
  emit SavedListExported();
}

void TForm2::DoMemoText(QPlainTextEdit* memo) {
  memo->setPlainText(FromGbk(RemoveSpaces(ToGbk(memo->toPlainText()))));
}

std::string TForm2::SavedList() const {
  return ToCrLf(ToGbk(Memo1->toPlainText()));
}

bool TForm2::HasUnexportedList() const {
  return !NothingToExport(SavedList()) && Memo1->toPlainText() != FExportedList;
}

void TForm2::closeEvent(QCloseEvent* event) {
  if (HasUnexportedList() && !FAskYesNo(QString::fromUtf8(u8"保存列表尚未导出，确定要关闭吗？"))) {
    event->ignore();
    return;
  }
  emit ClosingAccepted();
  EndSearches();
  event->accept();
}

void TForm2::QuickView(const TCard& card) {
  Panel1->show();
  // A card of no known site leaves the panel with the text it had.
  if (FindSite(card.FSite) == nullptr) return;
  StopQuickView();
  Memo2->setPlainText(FromGbk(QuickViewLoadingText()));
  const std::uint64_t view = ++FQuickViewNo;
  auto answer = [this, view](const TQuickViewPage& detail) {
    QMetaObject::invokeMethod(
        this, [this, view, detail] { ShowQuickView(view, detail); }, Qt::QueuedConnection);
  };
  FQuickViewJob = FFetches.Start(
      FQuickViewLimits,
      [answer, url = card.FUrl, site = card.FSite](TwebSpider& spider) {
        answer(*QuickViewDetail(spider, url, site));
      },
      [answer](const std::string& what) {
        TQuickViewPage failed;
        failed.FFailure = QuickViewFailureText(what);
        answer(failed);
      });
}

void TForm2::ShowQuickView(std::uint64_t view, const TQuickViewPage& detail) {
  if (view != FQuickViewNo || FQuickViewJob == 0) return;
  FQuickViewJob = 0;
  if (!detail.FFailure.empty()) {
    Memo2->setPlainText(FromGbk(detail.FFailure));
    return;
  }
  Memo2->setPlainText(FromGbk(ToLf(detail.FText)));
  DoMemoText(Memo2);
}

void TForm2::StopQuickView() {
  if (FQuickViewJob == 0) return;
  FFetches.Stop(FQuickViewJob);
  FQuickViewJob = 0;
  Memo2->setPlainText(FromGbk(QuickViewStoppedText()));
}

void TForm2::Explore(const TCard& card) {
  const QString address = FromGbk(card.FUrl);
  PageControl1->setCurrentWidget(TabSheet2);
  Edit1->setText(address);
  // The address comes from a fetched page: a script or a local file named
  // there is never opened.
  if (IsWebAddress(QUrl(address))) JobBrowser()->load(QUrl(address));
}

void TForm2::SaveCard(const TCard& card) {
  const std::string block = SaveBlock(card);
  PageControl1->setCurrentWidget(TabSheet3);
  // Appended to the box's document, so the text before it stays exactly as
  // the user left it.
  QTextCursor end(Memo1->document());
  end.movePosition(QTextCursor::End);
  end.insertText(FromGbk(ToLf(block)));
  Memo1->setTextCursor(end);
}
