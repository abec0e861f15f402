/*
 * Turns a search's hand-overs into the CLI's output in one of four formats. The table, JSON and
 * CSV outputs share TCollectingOutput, which keeps every card and its row as Results delivers
 * them. Once the search has ended, Finish adds the store's marks and statuses, runs Sift with the
 * command-line filter plus the store's kept block words, and hands the visible rows to the
 * subclass's Write. The events output writes each hand-over at once as a JSON line and takes no
 * part in sifting. MakeCliOutput picks the class from the parsed format.
 */
#include "CliOutput.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "CliLanguage.h"
#include "CliText.h"
#include "search/USiteOutcome.h"
#include "sift/USift.h"
#include "store/UJobText.h"
#include "text/UCsvField.h"

namespace {

// The widest field the table shows whole, in terminal columns.
constexpr std::size_t kTableFieldWidth = 60;

// One card, its texts normalised, with what the store said of it.
struct TCardRow {
  std::int32_t FNo = 0;
  TJobValues FJob;
  std::string FPosted;            // YYYY-MM-DD, or empty when the site's date is none
  std::optional<TJobMark> FMark;  // none when the store could not tell
  // Either 0 or the number of an earlier card on another site with the same job; written as
  // same_as, with 0 shown as null or an empty field.
  std::int32_t FSameAs = 0;
  std::optional<TJobStatus> FStatus;  // none when untracked
};

// The formats that collect the cards and write them when the search has
// ended; the status texts go to the progress stream meanwhile.
class TCollectingOutput : public TCliOutput {
 public:
  // The filters of args are copied once here; the store's kept block words are only added per
  // Finish call, because they are known only when the search has ended.
  TCollectingOutput(const TCliArgs& args, std::ostream& out, std::ostream& progress)
      : FOut(out), FProgressStream(progress), FSearchDay(LocalTimeNow().substr(0, 10)) {
    FFilter.FNewOnly = args.FNewOnly;
    FFilter.FOncePerJob = args.FUnique;
    FFilter.FByDate = args.FSortByDate;
    for (const std::string& word : args.FExclude) FFilter.FBlockWords.push_back(word);
  }

  void Progress(const std::string& text) override {
    // The end-of-search text is held back here, since the cards themselves follow from Finish;
    // every other status text is flushed at once by std::endl.
    if (text != kSearchEnded) FProgressStream << text << std::endl;
  }

  void Results(const std::string&, const std::vector<TCard>& cards,
               const std::vector<std::int32_t>& sameAs) override {
    // Each card must have an entry in sameAs at the same index, because sameAs[i] is read
    // unchecked for each i below cards.size().
    for (std::size_t i = 0; i < cards.size(); ++i) {
      FCards.push_back(cards[i]);
      FRows.push_back(TCardRow{cards[i].FNo, JobValuesOf(cards[i]),
                               CardPosted(cards[i], FSearchDay), std::nullopt, sameAs[i],
                               std::nullopt});
    }
  }

  // Marks are looked up by card number; a card with no entry, or all cards when marks is none,
  // keeps empty FMark and FStatus. siftMarks is built in FCards' order, which is the index order
  // Sift pairs with the cards.
  std::vector<std::int32_t> Finish(const TCliMarks& marks,
                                   const std::vector<std::string>& keptBlockWords) override {
    std::vector<TSiftMark> siftMarks;
    std::map<std::int32_t, std::size_t> rowOf;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
      TCardRow& row = FRows[i];
      if (marks) {
        const auto mark = marks->find(row.FNo);
        if (mark != marks->end()) {
          row.FMark = mark->second.FMark;
          row.FStatus = mark->second.FStatus;
        }
      }
      // A card the store could not tell about may be new: it is shown.
      siftMarks.push_back(TSiftMark{!row.FMark || row.FMark->FNew, row.FSameAs});
      // Sift answers with card numbers, so this map turns each visible number back into its row.
      rowOf[row.FNo] = i;
    }
    // A copy, so that kept block words are not added to FFilter again each time Finish runs.
    TSiftFilter filter = FFilter;
    for (const std::string& word : keptBlockWords) filter.FBlockWords.push_back(word);
    std::vector<TCardRow> shown;
    std::vector<std::int32_t> numbers;
    // Rows are written in the order Sift returns them, which may differ from arrival order when
    // the filter sorts by date.
    for (std::int32_t no : Sift(FCards, siftMarks, filter, FSearchDay).FVisible) {
      shown.push_back(FRows[rowOf[no]]);
      numbers.push_back(no);
    }
    // The returned numbers are exactly those of the rows handed to Write, in the same order.
    Write(shown);
    FOut.flush();
    return numbers;
  }

 protected:
  // Writes rows, the cards to show.
  virtual void Write(const std::vector<TCardRow>& rows) = 0;

  std::ostream& FOut;
  std::ostream& FProgressStream;

 private:
  std::string FSearchDay;
  TSiftFilter FFilter;
  std::vector<TCard> FCards;
  std::vector<TCardRow> FRows;  // the cards' rows, in the same order
};

// Gives a JSON null for a card without a posted date and a quoted date otherwise.
std::string JsonPosted(const TCardRow& row) {
  return row.FPosted.empty() ? "null" : JsonString(row.FPosted);
}

// Always yields both keys, so every JSON object has the same fields; both are null when the store
// could not tell about the card.
std::string JsonMark(const TCardRow& row) {
  if (!row.FMark) return "\"new\": null, \"first_seen\": null";
  return std::string("\"new\": ") + (row.FMark->FNew ? "true" : "false") +
         ", \"first_seen\": " + JsonString(row.FMark->FFirstSeen);
}

// status_changed keeps only the first ten characters of the change time; both keys are null for an
// untracked job.
std::string JsonStatus(const TCardRow& row) {
  if (!row.FStatus) return "\"status\": null, \"status_changed\": null";
  return "\"status\": " + JsonString(JobStatusName(row.FStatus->FKind)) +
         ", \"status_changed\": " + JsonString(row.FStatus->FChanged.substr(0, 10));
}

// Aligned columns for a terminal; each value is put on one line.
class TTableOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  void SiteStarting(const std::string& site) override {
    FProgressStream << ContactText(site) << std::endl;
  }

  // An empty result writes a note on the progress stream and nothing on out.
  void Write(const std::vector<TCardRow>& rows) override {
    if (rows.empty()) {
      FProgressStream << Tr("no results") << std::endl;
      return;
    }
    std::vector<std::vector<std::string>> lines;
    lines.push_back({Tr("No"), Tr("Site"), Tr("Title"), Tr("Company"), Tr("Date"), Tr("URL")});
    for (const TCardRow& row : rows) {
      // A card counts as new here only when the store said so; a card with no mark gets no star,
      // although Sift treats it as new.
      const bool isNew = row.FMark && row.FMark->FNew;
      const auto field = [](const std::string& text) {
        return CutToWidth(OneLine(text), kTableFieldWidth);
      };
      // The number carries '*' for a new card and ' ' otherwise, so numbers stay aligned in the
      // right-aligned first column; the URL is put on one line but never cut, so it stays whole.
      lines.push_back({std::to_string(row.FNo) + (isNew ? "*" : " "), field(row.FJob.FSite),
                       field(row.FJob.FTitle), field(row.FJob.FCompany), field(row.FJob.FDate),
                       OneLine(row.FJob.FUrl)});
    }
    FOut << AlignedColumns(lines);
  }
};

class TJsonOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  // Writes one JSON array with one object per line; null, true and false come from the helpers
  // above.
  void Write(const std::vector<TCardRow>& rows) override {
    FOut << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TCardRow& row = rows[i];
      FOut << (i == 0 ? "\n" : ",\n") << "{\"no\": " << row.FNo
           << ", \"site\": " << JsonString(row.FJob.FSite)
           << ", \"title\": " << JsonString(row.FJob.FTitle)
           << ", \"company\": " << JsonString(row.FJob.FCompany)
           << ", \"date\": " << JsonString(row.FJob.FDate) << ", \"posted\": " << JsonPosted(row)
           << ", \"url\": " << JsonString(row.FJob.FUrl) << ", " << JsonMark(row)
           << ", \"same_as\": " << (row.FSameAs != 0 ? std::to_string(row.FSameAs) : "null") << ", "
           << JsonStatus(row) << '}';
    }
    // An empty result gives "[]" on one line; otherwise the closing bracket gets its own line.
    FOut << (rows.empty() ? "]\n" : "\n]\n");
  }
};

// RFC 4180: CRLF after every record, the header record first.
class TCsvOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  // The header is written even when rows is empty, so an empty result is one header line.
  void Write(const std::vector<TCardRow>& rows) override {
    FOut
        << "no,site,title,company,date,posted,url,new,first_seen,same_as,status,status_changed\r\n";
    for (const TCardRow& row : rows) {
      // posted, status and the time fields go out without CsvField; unknown mark, same_as and
      // status leave their fields empty, as in "3,...,,,,,".
      FOut << row.FNo << ',' << CsvField(row.FJob.FSite) << ',' << CsvField(row.FJob.FTitle) << ','
           << CsvField(row.FJob.FCompany) << ',' << CsvField(row.FJob.FDate) << ',' << row.FPosted
           << ',' << CsvField(row.FJob.FUrl) << ','
           << (row.FMark ? (row.FMark->FNew ? "true" : "false") : "") << ','
           << (row.FMark ? row.FMark->FFirstSeen : "") << ','
           << (row.FSameAs != 0 ? std::to_string(row.FSameAs) : "") << ','
           << (row.FStatus ? JobStatusName(row.FStatus->FKind) : "") << ','
           << (row.FStatus ? row.FStatus->FChanged.substr(0, 10) : "") << "\r\n";
    }
  }
};

// Every hand-over as it comes, one JSON object a line, flushed at once so
// that a reader sees the search progress.
class TEventsOutput : public TCliOutput {
 public:
  // No filters are kept: every card is counted as written.
  explicit TEventsOutput(std::ostream& out) : FOut(out) {}

  // std::endl flushes each line, so a reader sees it as soon as it is written, kSearchEnded
  // included.
  void Progress(const std::string& text) override {
    FOut << "{\"progress\": " << JsonString(text) << '}' << std::endl;
  }

  void Results(const std::string& batch, const std::vector<TCard>& cards,
               const std::vector<std::int32_t>&) override {
    FOut << "{\"results\": " << JsonString(batch) << '}' << std::endl;
    // Only the batch text is written; the card numbers are kept for Finish.
    for (const TCard& card : cards) FNumbers.push_back(card.FNo);
  }

  // Marks and kept block words are ignored: the numbers of all cards received are returned in
  // arrival order.
  std::vector<std::int32_t> Finish(const TCliMarks&, const std::vector<std::string>&) override {
    return FNumbers;
  }

 private:
  std::ostream& FOut;
  std::vector<std::int32_t> FNumbers;
};

}  // namespace

std::unique_ptr<TCliOutput> MakeCliOutput(const TCliArgs& args, std::ostream& out,
                                          std::ostream& progress) {
  switch (args.FFormat) {
    case TCliFormat::Json:
      return std::make_unique<TJsonOutput>(args, out, progress);
    case TCliFormat::Csv:
      return std::make_unique<TCsvOutput>(args, out, progress);
    case TCliFormat::Events:
      return std::make_unique<TEventsOutput>(out);
    case TCliFormat::Table:
      break;
  }
  // Any format not handled by the cases, Table included, falls through to the table output.
  return std::make_unique<TTableOutput>(args, out, progress);
}
