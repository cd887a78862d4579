/*
 * Feeds single words to explain::ClassifySkippedWord and compares the sort it returns; no game
 * text or position is involved.
 */
#include "explain/skipped_word.h"

#include <string_view>

#include <gtest/gtest.h>

namespace {

using explain::SkippedWord;

// What a skipped word is taken for: the sorts that stand for a move, and the words that only
// look a little like one.
TEST(SkippedWordTest, SortedByWhatItMostLikelyIs) {
  struct Case {
    // Near misses stand beside the hits: "0-0-0" with a check mark is castling but "0-0-0-0" is
    // Other, and a semicolon counts at the end of "!;" but not inside "a;b".
    std::string_view word;
    SkippedWord kind;
  } cases[] = {
      {"0-0", SkippedWord::CastlingWithZeros},
      {"0-0-0+", SkippedWord::CastlingWithZeros},
      {"0-0!?", SkippedWord::CastlingWithZeros},
      {"0-0-0-0", SkippedWord::Other},
      {"P-K4", SkippedWord::Descriptive},
      {"N-KB3", SkippedWord::Descriptive},
      {"PxP", SkippedWord::Descriptive},
      {"QxQch", SkippedWord::Descriptive},
      {"R-QR1", SkippedWord::Descriptive},
      {"B-N5", SkippedWord::Descriptive},
      {"P-", SkippedWord::Other},
      {"Q-side", SkippedWord::Other},
      {"E4", SkippedWord::CapitalFiles},
      {"NF3", SkippedWord::CapitalFiles},
      {"BXC4+", SkippedWord::CapitalFiles},
      {"NxE4", SkippedWord::CapitalFiles},
      {"H9", SkippedWord::Other},
      {"--", SkippedWord::NullMove},
      {";", SkippedWord::LineComment},
      {"!;", SkippedWord::LineComment},
      {"a;b", SkippedWord::Other},
      {"hello", SkippedWord::Other},
      {"1/2", SkippedWord::Other},
  };
  // EXPECT lets the loop go on after a mismatch, so one run shows each wrong row, named by its
  // word.
  for (const Case& c : cases) EXPECT_EQ(explain::ClassifySkippedWord(c.word), c.kind) << c.word;
}

}  // namespace
