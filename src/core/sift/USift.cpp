/*
 * Decides which of a search's cards show and in what order, without changing any card. Sift drops
 * cards by their new and set-aside marks and by block words, comparing FoldedForMatch forms of
 * words and card text. Under once-per-job it keeps one card per job, and FirstCardsOfJobs finds
 * each job by joining card indices in TJobs. Under by-date it stable-sorts the survivors on
 * CardPosted's YYYY-MM-DD text. It returns card numbers, not indices, together with the total
 * count.
 */
#include "USift.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "sift/UPostedDate.h"
#include "text/UUtf8.h"

namespace {

char LowerAscii(char32_t character) {
  return static_cast<char>(character >= 'A' && character <= 'Z' ? character + ('a' - 'A')
                                                                : character);
}

// Returns the ASCII character that the full-width character stands for, or 0.
char32_t AsciiOfFullWidth(char32_t character) {
  // The full-width block U+FF01 to U+FF5E lies at a fixed offset from ASCII 0x21 to 0x7E. For
  // example, U+FF21 gives 0xFF21 - 0xFF00 + 0x20 = 0x41 'A', which the caller then lowers to 'a'.
  if (character >= 0xFF01 && character <= 0xFF5E) return character - 0xFF00 + 0x20;
  if (character == 0xFFE5) return '$';
  if (character == 0xFFE3) return '~';
  if (character == 0x3000) return ' ';
  return 0;
}

// The words arrive already folded and trimmed by FoldedWords, and the card text is folded the same
// way here, so a plain substring find compares like with like.
bool IsBlocked(const TCard& card, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string title = FoldedForMatch(card.FTitle);
  const std::string company = FoldedForMatch(card.FCompany);
  for (const std::string& word : words) {
    if (title.find(word) != std::string::npos || company.find(word) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The words folded, without white space around them; empty ones dropped.
std::vector<std::string> FoldedWords(const std::vector<std::string>& words) {
  std::vector<std::string> folded;
  for (const std::string& word : words) {
    std::string text = FoldedForMatch(word);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    folded.push_back(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
  }
  return folded;
}

// Union of card indices into jobs.
class TJobs {
 public:
  explicit TJobs(std::size_t count) : FParent(count) {
    std::iota(FParent.begin(), FParent.end(), std::size_t{0});
  }
  std::size_t Root(std::size_t i) {
    while (FParent[i] != i) i = FParent[i] = FParent[FParent[i]];
    return i;
  }
  // It does not matter which root ends up on top, because FirstCardsOfJobs takes the smallest
  // index per root.
  void Join(std::size_t a, std::size_t b) { FParent[Root(a)] = Root(b); }

 private:
  std::vector<std::size_t> FParent;
};

}  // namespace

std::vector<std::size_t> FirstCardsOfJobs(const std::vector<TCard>& cards,
                                          const std::vector<TSiftMark>& marks) {
  TJobs jobs(cards.size());
  std::unordered_map<std::int32_t, std::size_t> byNumber;
  std::unordered_map<std::string, std::size_t> byIdentity;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    byNumber.emplace(cards[i].FNo, i);
    // The '\0' between site and URL keeps "ab"+"c" apart from "a"+"bc". A repeat of a key joins
    // the card that first used it.
    const auto [seen, isFirst] = byIdentity.emplace(cards[i].FSite + '\0' + cards[i].FUrl, i);
    if (!isFirst) jobs.Join(i, seen->second);
    // byNumber fills as the loop runs, so an FSameAs is found only when its card is at or before
    // i. An FSameAs of 0 links nothing.
    const auto same = byNumber.find(marks[i].FSameAs);
    if (marks[i].FSameAs != 0 && same != byNumber.end()) jobs.Join(i, same->second);
  }
  // Cards come in number order: the smallest index of a job is its first card.
  std::vector<std::size_t> first(cards.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    std::size_t& root = first[jobs.Root(i)];
    root = std::min(root, i);
  }
  std::vector<std::size_t> firstOf(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) firstOf[i] = first[jobs.Root(i)];
  return firstOf;
}

std::string FoldedForMatch(const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      folded += LowerAscii(byte);
      ++offset;
      continue;
    }
    // Only non-ASCII bytes are decoded; NextCharacter advances offset past the whole character.
    const char32_t character = korvanta::NextCharacter(text, offset);
    const char32_t ascii = AsciiOfFullWidth(character);
    if (ascii != 0) {
      folded += LowerAscii(ascii);
    } else {
      korvanta::AppendCharacter(folded, character);
    }
  }
  return folded;
}

std::string CardPosted(const TCard& card, const std::string& searchDay) {
  return PostedDate(FoldedForMatch(card.FDate), searchDay);
}

TSifted Sift(const std::vector<TCard>& cards, const std::vector<TSiftMark>& marks,
             const TSiftFilter& filter, const std::string& searchDay) {
  TSifted sifted;
  sifted.FTotal = cards.size();
  const std::vector<std::string> words = FoldedWords(filter.FBlockWords);
  std::vector<std::size_t> firstOf;
  if (filter.FOncePerJob) firstOf = FirstCardsOfJobs(cards, marks);
  // jobShown is indexed by first-card index. A job therefore shows at its first card that passes
  // the earlier filters: if card 0 is blocked, its repeat card 3 still shows.
  std::vector<bool> jobShown(filter.FOncePerJob ? cards.size() : 0);
  std::vector<std::size_t> visible;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (filter.FNewOnly && !marks[i].FNew) continue;
    if (filter.FHideSetAside && marks[i].FSetAside) continue;
    if (IsBlocked(cards[i], words)) continue;
    if (filter.FOncePerJob) {
      if (jobShown[firstOf[i]]) continue;
      jobShown[firstOf[i]] = true;
    }
    visible.push_back(i);
  }
  if (filter.FByDate) {
    std::vector<std::string> posted(cards.size());
    // Only visible cards get a date; the other entries stay empty but the sort never compares
    // them.
    for (std::size_t i : visible) posted[i] = CardPosted(cards[i], searchDay);
    // YYYY-MM-DD sorts as text; an empty date sorts last.
    std::stable_sort(visible.begin(), visible.end(), [&posted](std::size_t a, std::size_t b) {
      // When exactly one date is empty, a goes first only if b's is empty. Otherwise the later
      // date text comes first, and stable_sort keeps the given order among equal dates.
      if (posted[a].empty() != posted[b].empty()) return posted[b].empty();
      return posted[a] > posted[b];
    });
  }
  sifted.FVisible.reserve(visible.size());
  for (std::size_t i : visible) sifted.FVisible.push_back(cards[i].FNo);
  return sifted;
}
