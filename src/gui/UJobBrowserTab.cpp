#include "UJobBrowserTab.h"

#include <QFrame>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "UWebPage.h"
#include "UWindowLook.h"

TJobBrowserTab::TJobBrowserTab() {
  NameWidget(this, "browserTab", u8"浏览器");
  QVBoxLayout* column = NewColumn(this);
  QFrame* addressPanel = NewPanel(this);
  NameWidget(addressPanel, "addressPanel", u8"地址栏区域");
  addressPanel->setFixedHeight(30);
  column->addWidget(addressPanel);
  AddressBar = new QLineEdit(addressPanel);
  NameWidget(AddressBar, "addressBar", u8"职位页面地址");
  AddressBar->setGeometry(1, 1, 855, 28);
}

void TJobBrowserTab::Open(const QString& address) {
  AddressBar->setText(address);
  if (IsWebAddress(QUrl(address))) EnsureJobBrowser()->load(QUrl(address));
}

QWebEngineView* TJobBrowserTab::EnsureJobBrowser() {
  if (JobBrowser == nullptr) {
    JobBrowser = new QWebEngineView(this);
    NameWidget(JobBrowser, "jobBrowser", u8"职位页面");
    static_cast<QVBoxLayout*>(layout())->addWidget(JobBrowser, 1);
    // A layout shows a widget added to it only on a later turn of the event
    // loop; the caller gets it shown now, as part of a shown tab.
    JobBrowser->show();
  }
  return JobBrowser;
}
