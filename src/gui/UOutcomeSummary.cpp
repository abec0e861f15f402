#include "UOutcomeSummary.h"

#include <QLabel>

#include "UGbkText.h"
#include "UMainWindow.h"

void ShowSiteContact(TMainWindow& form, const std::string& site) {
  form.StatusLine->setText(FromGbk(ContactText(site)));
}

void ShowOutcomeSummary(TMainWindow& form, const std::vector<TSiteOutcome>& outcomes) {
  const std::string summary = FailureSummary(outcomes);
  if (!summary.empty()) form.StatusLine->setText(FromGbk(summary));
}
