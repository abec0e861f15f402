/*
 * Builds the saved-list tab and carries out its card appends, its export and its close check.
 * AddCard tells jobs apart by the link line of a card's block and appends only jobs the box does
 * not hold yet. Export turns the box's LF text into CR LF and builds the GBK page from it, shows
 * that page's source in the box while the file dialog is open, then writes the bytes with
 * WriteFileSafely. FExportedList keeps the box text of the last export that was written, and
 * HasUnexportedList compares the box with it; ConfirmClose relies on that comparison.
 */
#include "USavedListTab.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "UWindowBoxes.h"
#include "UWindowLook.h"
#include "actions/UNotice.h"
#include "actions/USafeFile.h"
#include "actions/USavedList.h"
#include "pages/UExportPage.h"
#include "web/UCodePage.h"
#include "web/USystem.h"

using korvanta::NothingToExport;
using korvanta::SaveBlock;
using korvanta::ToCrLf;
using korvanta::ToLf;

namespace {

// Shows text in memo in place of the memo's own document while it lives;
// then the own document is back, with its text, undo history, cursor and
// scroll position exactly as they were.
class TShownInstead {
 public:
  // The own document, its parent, the cursor and the scroll value are all taken before the swap,
  // so the destructor can put every one of them back.
  TShownInstead(QPlainTextEdit* memo, const QString& text)
      : FMemo(memo),
        FOwn(memo->document()),
        FOwnParent(FOwn->parent()),
        FCursor(memo->textCursor()),
        FScrolled(memo->verticalScrollBar()->value()) {
    // A QPlainTextEdit only takes a document with a QPlainTextDocumentLayout; the layout is
    // FShown's child and goes with it.
    FShown.setDocumentLayout(new QPlainTextDocumentLayout(&FShown));
    FShown.setDefaultFont(FOwn->defaultFont());
    FShown.setPlainText(text);
    // The memo deletes a replaced document that is its own child.
    FOwn->setParent(nullptr);
    FMemo->setDocument(&FShown);
  }
  // The cursor belongs to FOwn, so it can be set only once FOwn is back in the memo. FShown is a
  // member, so it is destroyed only after this body has run, and the memo never points at a dead
  // document.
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

TSavedListTab::TSavedListTab(const TWindowBoxes& boxes)
    : FFooterText(DefaultFooterText()), FBoxes(boxes) {
  NameWidget(this, "savedTab", u8"保存");
  QVBoxLayout* column = NewColumn(this);
  QFrame* bar = NewToolBar(this, column, "exportBar", u8"导出工具栏");
  ExportButton = NewBarButton(bar, u8"保存", "exportButton", u8"导出保存列表");
  connect(ExportButton, &QPushButton::clicked, this,
          [this] { FBoxes.RunHandler([this] { Export(); }); });
  FExportHint = new QLabel(bar);
  NameWidget(FExportHint, "exportHint", u8"导出说明");
  FExportHint->setGeometry(96, 8, 656, 16);
  FExportHint->setFont(SansFont(16));
  FExportHint->setTextFormat(Qt::PlainText);
  FExportHint->setText(QString::fromUtf8(
      u8"保存为网页(*.html),可在浏览器中打开(\"文件\"->\"打开\")或直接将网页拖入浏览器窗口即可."));
  ListBox = NewMemo(this);
  NameWidget(ListBox, "savedList", u8"保存列表");
  column->addWidget(ListBox, 1);
}

// Example: for the block "T\r\nL\r\n…" the first find gives 1, so link is 3; the second find gives
// 4, and linkLine is "L". Each line of the box is compared whole with it, so a line that only
// contains the link does not count as a match.
bool TSavedListTab::AddCard(const TCard& card) {
  const std::string block = SaveBlock(card);
  // The block's second line, the job's link, says which job a block is.
  const std::size_t link = block.find("\r\n") + 2;
  const QString linkLine =
      QString::fromStdString(block.substr(link, block.find("\r\n", link) - link));
  for (QTextBlock line = ListBox->document()->firstBlock(); line.isValid(); line = line.next()) {
    if (line.text() != linkLine) continue;
    ListBox->setTextCursor(QTextCursor(line));
    ListBox->ensureCursorVisible();
    return false;
  }
  QTextCursor end(ListBox->document());
  end.movePosition(QTextCursor::End);
  // The block comes with CR LF ends, but the box keeps LF ends; SavedList turns them back into CR
  // LF.
  end.insertText(QString::fromStdString(ToLf(block)));
  ListBox->setTextCursor(end);
  return true;
}

// FExportedList changes only after the file is written; a cancelled dialog (an empty name) or a
// failed write leaves the list counted as unexported.
void TSavedListTab::Export() {
  static const std::string kNothingSaved = u8"您还未保存任何内容！";
  const QString boxText = ListBox->toPlainText();
  const std::string list = ToCrLf(boxText.toStdString());
  if (NothingToExport(list)) {
    TSystem().ShowHint(kNothingSaved);
    return;
  }
  const korvanta::TGbkBytes page = ExportPageHtml(FFooterText, list);
  QString file;
  {
    // While the dialog is open the tab shows the page source.
    const TShownInstead shown(ListBox, QString::fromStdString(ToLf(korvanta::Utf8FromGbk(page))));
    file = FBoxes.FChooseExportFile();
  }
  if (file.isEmpty()) return;
  std::string reason;
  // The name is passed in the local 8-bit file-system encoding, and the reason comes back in that
  // same encoding.
  if (!WriteFileSafely(QFile::encodeName(file).toStdString(), page.FBytes, reason)) {
    FBoxes.FShowError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(reason)));
    return;
  }
  // The box's LF text is kept, not the CR LF list, because HasUnexportedList compares it with
  // toPlainText.
  FExportedList = boxText;
  emit SavedListExported();
}

std::string TSavedListTab::SavedList() const {
  return ToCrLf(ListBox->toPlainText().toStdString());
}

// A list that NothingToExport judges empty gives false even when it differs from the last export.
bool TSavedListTab::HasUnexportedList() const {
  return !NothingToExport(SavedList()) && ListBox->toPlainText() != FExportedList;
}

// ClosingAccepted is emitted only when the close goes ahead; a refused close returns false and
// emits nothing.
bool TSavedListTab::ConfirmClose() {
  if (HasUnexportedList() &&
      !FBoxes.FAskYesNo(QString::fromUtf8(u8"保存列表尚未导出，确定要关闭吗？"))) {
    return false;
  }
  emit ClosingAccepted();
  return true;
}

// The dialog is parented to the window, so it is destroyed with the window.
QFileDialog* TSavedListTab::EnsureExportDialog() {
  if (ExportDialog == nullptr) {
    ExportDialog = new QFileDialog(window());
    NameWidget(ExportDialog, "exportDialog", u8"导出保存列表");
    ExportDialog->setAcceptMode(QFileDialog::AcceptSave);
    ExportDialog->setDefaultSuffix(QStringLiteral("html"));
    ExportDialog->setNameFilter(QStringLiteral("*.html"));
    // The dialog keeps its default of asking before it replaces a file.
  }
  return ExportDialog;
}
