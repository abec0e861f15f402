#include "CliOutput.h"

#include <algorithm>
#include <cstddef>

#include "CliText.h"
#include "search/USiteOutcome.h"
#include "web/UCodePage.h"

using korvanta::GbkToUtf8;

namespace {

// One card in UTF-8, in the column order of every format.
struct TCardRow {
  std::string FNo, FSite, FTitle, FCompany, FDate, FUrl;
};

TCardRow ToRow(const TCard& card) {
  return TCardRow{std::to_string(card.FNo), GbkToUtf8(card.FSite), GbkToUtf8(card.FTitle),
                  GbkToUtf8(card.FCompany), GbkToUtf8(card.FDate), GbkToUtf8(card.FUrl)};
}

// The formats that collect the cards and write them when the search has
// ended; the status texts go to the progress stream meanwhile.
class TCollectingOutput : public TCliOutput {
 public:
  TCollectingOutput(std::ostream& out, std::ostream& progress)
      : FOut(out), FProgressStream(progress) {}

  void Progress(const std::string& text) override {
    if (text != "close") FProgressStream << GbkToUtf8(text) << std::endl;
  }

  void Results(const std::string&, const std::vector<TCard>& cards) override {
    for (const TCard& card : cards) FRows.push_back(ToRow(card));
  }

 protected:
  std::ostream& FOut;
  std::ostream& FProgressStream;
  std::vector<TCardRow> FRows;
};

// Aligned columns for a terminal; each value is put on one line.
class TTableOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  void SiteStarting(const std::string& site) override {
    FProgressStream << GbkToUtf8(ContactText(site)) << std::endl;
  }

  void Finish() override {
    if (FRows.empty()) {
      FProgressStream << "no results" << std::endl;
      return;
    }
    std::vector<std::vector<std::string>> lines;
    lines.push_back({"No", "Site", "Title", "Company", "Date", "URL"});
    for (const TCardRow& row : FRows) {
      lines.push_back({row.FNo, OneLine(row.FSite), OneLine(row.FTitle), OneLine(row.FCompany),
                       OneLine(row.FDate), OneLine(row.FUrl)});
    }
    const std::size_t columns = lines.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& line : lines) {
      for (std::size_t c = 0; c < columns; ++c) {
        widths[c] = std::max(widths[c], DisplayWidth(line[c]));
      }
    }
    for (const auto& line : lines) {
      std::string text;
      for (std::size_t c = 0; c < columns; ++c) {
        const std::string padding(widths[c] - DisplayWidth(line[c]), ' ');
        if (c == 0) {
          text += padding + line[c];  // numbers align to the right
        } else if (c + 1 == columns) {
          text += "  " + line[c];  // the last column needs no padding
        } else {
          text += "  " + line[c] + padding;
        }
      }
      FOut << text << '\n';
    }
    FOut.flush();
  }
};

class TJsonOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  void Finish() override {
    FOut << '[';
    for (std::size_t i = 0; i < FRows.size(); ++i) {
      const TCardRow& row = FRows[i];
      FOut << (i == 0 ? "\n" : ",\n") << "{\"no\": " << row.FNo
           << ", \"site\": " << JsonString(row.FSite) << ", \"title\": " << JsonString(row.FTitle)
           << ", \"company\": " << JsonString(row.FCompany)
           << ", \"date\": " << JsonString(row.FDate) << ", \"url\": " << JsonString(row.FUrl)
           << '}';
    }
    FOut << (FRows.empty() ? "]\n" : "\n]\n");
    FOut.flush();
  }
};

// RFC 4180: CRLF after every record, the header record first.
class TCsvOutput : public TCollectingOutput {
 public:
  using TCollectingOutput::TCollectingOutput;

  void Finish() override {
    FOut << "no,site,title,company,date,url\r\n";
    for (const TCardRow& row : FRows) {
      FOut << row.FNo << ',' << CsvField(row.FSite) << ',' << CsvField(row.FTitle) << ','
           << CsvField(row.FCompany) << ',' << CsvField(row.FDate) << ',' << CsvField(row.FUrl)
           << "\r\n";
    }
    FOut.flush();
  }
};

// Every hand-over as it comes, one JSON object a line, flushed at once so
// that a reader sees the search progress.
class TEventsOutput : public TCliOutput {
 public:
  explicit TEventsOutput(std::ostream& out) : FOut(out) {}

  void Progress(const std::string& text) override {
    FOut << "{\"progress\": " << JsonString(GbkToUtf8(text)) << '}' << std::endl;
  }

  void Results(const std::string& batch, const std::vector<TCard>&) override {
    FOut << "{\"results\": " << JsonString(GbkToUtf8(batch)) << '}' << std::endl;
  }

  void Finish() override {}

 private:
  std::ostream& FOut;
};

}  // namespace

std::unique_ptr<TCliOutput> MakeCliOutput(TCliFormat format, std::ostream& out,
                                          std::ostream& progress) {
  switch (format) {
    case TCliFormat::Json:
      return std::make_unique<TJsonOutput>(out, progress);
    case TCliFormat::Csv:
      return std::make_unique<TCsvOutput>(out, progress);
    case TCliFormat::Events:
      return std::make_unique<TEventsOutput>(out);
    case TCliFormat::Table:
      break;
  }
  return std::make_unique<TTableOutput>(out, progress);
}
