#include "UWindowJobMarks.h"

#include <QMetaObject>
#include <QPointer>
#include <utility>

#include "UResultsSift.h"
#include "Unit2.h"
#include "web/UCodePage.h"

using korvanta::Gbk;

TWindowJobMarks::TWindowJobMarks(TForm2& form) : FForm(form) {}

TWindowJobMarks::~TWindowJobMarks() {
  FSearches.clear();
  FWriter.reset();
}

void TWindowJobMarks::Later(std::function<void(TWindowJobMarks& marks)> call) {
  QPointer<TForm2> form(&FForm);
  QMetaObject::invokeMethod(
      &FForm,
      [form, call = std::move(call)] {
        if (form && form->FJobMarks) call(*form->FJobMarks);
      },
      Qt::QueuedConnection);
}

void TWindowJobMarks::Open(const std::string& folder) {
  FWriter = std::make_unique<TJobsWriter>(folder, [this, folder](const TStoreOpening& opening) {
    std::string told;
    if (!opening.FMovedTo.empty() && opening.FStore) {
      told = Gbk(u8"职位记录文件无法使用，已改名为 ") + korvanta::Utf8ToGbk(opening.FMovedTo) +
             Gbk(u8" 保留，并重新开始记录。");
    } else if (!opening.FProblem.empty()) {
      told = Gbk(u8"职位记录文件无法打开，新职位不会标记：") +
             korvanta::Utf8ToGbk(opening.FPath.empty() ? folder : opening.FPath);
    }
    if (!told.empty()) Later([told](TWindowJobMarks& marks) { marks.FForm.PageMsg(told); });
  });
}

void TWindowJobMarks::BeginSearch(const TWindowSearchHost* search, const TSearchRequest& request) {
  if (!FWriter) return;
  const int serial = ++FNewest;
  auto failed = [this, serial](const std::string&) {
    Later([serial](TWindowJobMarks& marks) {
      if (serial != marks.FNewest) return;
      marks.FForm.PageMsg(
          Gbk(u8"职位记录文件暂时无法写入（被其他程序占用或磁盘已满），本次搜索的新职位未标记。"));
    });
  };
  FSearches[search] =
      TSearch{serial, std::make_unique<TRememberedSearch>(FWriter.get(), request, failed), {}};
}

void TWindowJobMarks::Page(const TWindowSearchHost* search, const std::vector<TCard>& cards) {
  const auto found = FSearches.find(search);
  if (found == FSearches.end()) return;
  const int serial = found->second.FSerial;
  const std::vector<std::int32_t> sameAs =
      found->second.FMemory->Page(cards, [this, serial](const std::vector<TCardMark>& marked) {
        std::vector<TWebBrowserPlus::TMark> marks;
        std::vector<std::pair<std::int32_t, bool>> fresh;
        for (const TCardMark& card : marked) {
          fresh.emplace_back(card.FNo, card.FMark.FNew);
          if (card.FMark.FNew) marks.push_back({"ctP_" + std::to_string(card.FNo), Gbk(u8"新")});
        }
        Later([serial, marks, fresh](TWindowJobMarks& window) {
          if (serial != window.FNewest) return;
          window.FForm.FResultsSift->NoteNew(fresh);
          window.AddMarks(serial, marks);
        });
      });
  std::map<std::int32_t, std::string>& sites = found->second.FSites;
  std::vector<TWebBrowserPlus::TMark> marks;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::int32_t no = cards[i].FNo;
    sites[no] = cards[i].FSite;
    if (sameAs[i] == 0) continue;
    // Both cards of the pair: each names the other's site and leads to it.
    marks.push_back({"ctP_" + std::to_string(no), Gbk(u8"同 ") + sites[sameAs[i]], sameAs[i]});
    marks.push_back({"ctP_" + std::to_string(sameAs[i]), Gbk(u8"同 ") + cards[i].FSite, no});
  }
  FForm.FResultsSift->NoteSameAs(cards, sameAs);
  AddMarks(serial, marks);
}

void TWindowJobMarks::EndSearch(const TWindowSearchHost* search,
                                const std::vector<TSiteOutcome>& outcomes) {
  const auto found = FSearches.find(search);
  if (found == FSearches.end()) return;
  const int serial = found->second.FSerial;
  bool failed = false;
  for (const TSiteOutcome& outcome : outcomes) failed = failed || outcome.Failed();
  found->second.FMemory->End(outcomes, [this, serial, failed](const TSearchTally& tally) {
    if (failed || !tally.FRemembered) return;
    const std::string told = Gbk(u8"搜索完成，") + std::to_string(tally.FCards) +
                             Gbk(u8"个职位中有") + std::to_string(tally.FNewCards) +
                             Gbk(u8"个新职位。");
    Later([serial, told](TWindowJobMarks& marks) {
      if (serial == marks.FNewest) marks.FForm.PageMsg(told);
    });
  });
  FSearches.erase(found);
}

void TWindowJobMarks::StopSearch(const TWindowSearchHost* search) {
  FSearches.erase(search);
}

void TWindowJobMarks::AddMarks(int serial, const std::vector<TWebBrowserPlus::TMark>& marks) {
  if (serial != FNewest || marks.empty()) return;
  FForm.FBrowserPlus->AppendMarks(marks);
}

void TWindowJobMarks::Post(TJobsWriter::TWork work) {
  if (FWriter) {
    FWriter->Post(std::move(work));
  } else {
    work(nullptr);
  }
}
