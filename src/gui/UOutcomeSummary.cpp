#include "UOutcomeSummary.h"

#include <QLabel>

#include "UGbkText.h"
#include "Unit2.h"

void ShowSiteContact(TForm2& form, const std::string& site) {
  form.Label1->setText(FromGbk(ContactText(site)));
}

void ShowOutcomeSummary(TForm2& form, const std::vector<TSiteOutcome>& outcomes) {
  const std::string summary = FailureSummary(outcomes);
  if (!summary.empty()) form.Label1->setText(FromGbk(summary));
}
