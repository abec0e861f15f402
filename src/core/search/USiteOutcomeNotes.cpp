// The outcome notes that the site runs make on the fetcher's last fetch.
#include "search/UWebGetThread.h"

// Opens the site's outcome; a run with a queue records its start for the worker to tell the host
// in turn, and otherwise the host hears at once.
void TWebGetThread::BeginSiteRun() {
  FOutcomes.Begin(FSite->FSiteName);
  if (FQueue) {
    FQueue->Push({TSiteHandOver::TKind::kSiteStarting, FSite->FSiteName, {}, {}});
    return;
  }
  FHost.SiteStarting(FSite->FSiteName);
}

void TWebGetThread::NoteCityNotFound(bool listRecognised) {
  // Each note reads the spider's last fetch, so it must follow the fetch it describes.
  FOutcomes.CityNotFound(FSpider->LastOutcome(), listRecognised);
}

void TWebGetThread::NoteLookupPage(TSitePage page, bool recognised) {
  FOutcomes.LookupPage(page, FSpider->LastOutcome(), recognised);
}

void TWebGetThread::NoteProbe() {
  FOutcomes.Probe(FSpider->LastOutcome());
}

void TWebGetThread::NoteResultPage(const TPageBatch& batch) {
  FOutcomes.ResultPage(FPageNo, FSpider->LastOutcome(), batch.FCards.size());
}
