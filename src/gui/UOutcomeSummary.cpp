/*
 * Turns the texts of ContactText and FailureSummary into status-line notes: info for a contact,
 * failure for a non-empty summary.
 */
#include "UOutcomeSummary.h"

#include "UStatusLine.h"

void ShowSiteContact(TStatusLine& status, const std::string& site) {
  status.ShowNote(ContactText(site), TStatusKind::Info);
}

void ShowOutcomeSummary(TStatusLine& status, const std::vector<TSiteOutcome>& outcomes) {
  const std::string summary = FailureSummary(outcomes);
  if (!summary.empty()) status.ShowNote(summary, TStatusKind::Failure);
}
