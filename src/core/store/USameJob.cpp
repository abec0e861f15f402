#include "USameJob.h"

std::int32_t TSameJobs::SameAs(const TJobValues& job, std::int32_t no) {
  if (job.FCompany.empty() || job.FTitle.empty()) return 0;
  auto& seen = FSeen[{job.FCompany, job.FTitle}];
  std::int32_t earlier = 0;
  for (const auto& [cardNo, site] : seen) {
    if (site != job.FSite) {
      earlier = cardNo;
      break;
    }
  }
  // A site's first card of the job is enough to find it by.
  bool siteSeen = false;
  for (const auto& entry : seen) siteSeen = siteSeen || entry.second == job.FSite;
  if (!siteSeen) seen.emplace_back(no, job.FSite);
  return earlier;
}
