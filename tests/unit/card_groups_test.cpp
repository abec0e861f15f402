/*
 * Checks that CardGroupsHtml wraps cards in cardGroup divs, one per run of equal date text,
 * splitting long runs. Each case builds numbered cards from its dates and derives the expected
 * HTML from CardsHtml of each group's slice. That HTML goes inside a div whose intrinsic height is
 * the group size times kCardHeightGuess.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/UCardHtml.h"

namespace {

// Only the date differs between cards; FNo and the URL count from 1, so each card's HTML stays
// distinct.
std::vector<TCard> CardsDated(const std::vector<std::string>& dates) {
  std::vector<TCard> cards;
  for (const std::string& date : dates) {
    TCard card;
    card.FNo = static_cast<std::int32_t>(cards.size()) + 1;
    card.FSite = "51job";
    card.FUrl = "http://jobs.example/" + std::to_string(card.FNo);
    card.FCompany = "company";
    card.FTitle = "title";
    card.FDate = date;
    cards.push_back(card);
  }
  return cards;
}

std::vector<std::string> Repeated(const std::string& date, std::size_t times) {
  return std::vector<std::string>(times, date);
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> runs) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& run : runs) all.insert(all.end(), run.begin(), run.end());
  return all;
}

struct TGroupCase {
  const char* FName;
  std::vector<std::string> FDates;
  std::vector<std::size_t> FGroups;  // the cards of each group, in order
};

}  // namespace

// A group holds cards in a row of one date text, at most kCardGroupLimit of
// them, and each card exactly as CardHtml writes it.
TEST(CardGroupsTest, GroupsCardsInRowsOfOneDate) {
  // The cut cases expect at most 40 cards per group: 85 equal dates give 40, 40 and 5, and a new
  // date right after 40 starts a fresh group of 1.
  const std::vector<TGroupCase> cases = {
      {"no cards", {}, {}},
      {"one card", {"12-15"}, {1}},
      {"runs of dates", {"12-15", "12-15", "12-14", "12-14", "12-14", "12-15"}, {2, 3, 1}},
      {"the same day written two ways", {"12-15", "2026-12-15", "12-15"}, {1, 1, 1}},
      {"no date between dates", {"12-15", "", "", "12-15"}, {1, 2, 1}},
      {"a long run is cut", Repeated("12-15", 85), {40, 40, 5}},
      {"a run cut at the limit then a new date",
       Joined({Repeated("12-15", 40), Repeated("12-14", 1)}),
       {40, 1}},
  };
  for (const TGroupCase& test : cases) {
    SCOPED_TRACE(test.FName);
    const std::vector<TCard> cards = CardsDated(test.FDates);
    std::string expected;
    std::size_t next = 0;
    // Worked example: groups {2, 3, 1} take cards 0–1, 2–4 and 5, with heights 2, 3 and 1 times
    // kCardHeightGuess.
    for (std::size_t size : test.FGroups) {
      expected += "<div class=\"cardGroup\" style=\"contain-intrinsic-size:auto " +
                  std::to_string(size * kCardHeightGuess) + "px\">";
      expected += CardsHtml({cards.begin() + next, cards.begin() + next + size});
      expected += "</div>";
      next += size;
    }
    // The group sizes must add up to the card count, or the case data itself is wrong.
    ASSERT_EQ(next, cards.size());
    EXPECT_EQ(CardGroupsHtml(cards), expected);
  }
}
