// matelock-search as a player runs it over collections: the games found, the summary, the exit
// status; every verdict the one matelock-check gives on the game alone.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "reveal/slot.h"
#include "scratch_dir.h"
#include "tests/support/known.h"
#include "tests/support/sample_collection.h"

namespace {

using namespace e2e;
namespace texts = support::texts;

constexpr const char* kFool = support::kFoolsMate;
constexpr const char* kFoolLine = "Last 4 Moves: f2f3 e7e5 g2g4 d8h4";
constexpr const char* kScholar = support::kScholarsMate;
constexpr const char* kScholarLine = "Last 4 Moves: b8c6 d1h5 g8f6 h5f7";

// The summary's first line.
std::string Summary(int games, int mates, int found, int unreadable) {
  return "matelock-search: " + std::to_string(games) + (games == 1 ? " game, " : " games, ") +
         std::to_string(mates) + " end in checkmate, " + std::to_string(found) + " found, " +
         std::to_string(unreadable) + " could not be read\n";
}

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

class SearchTest : public ScratchDirTest {
 protected:
  RunResult Search(const std::vector<std::string>& args,
                   const std::optional<std::string>& in = std::nullopt,
                   support::Output out = support::Output::File) {
    return Run(MATELOCK_SEARCH_PATH, {.args = args, .in = in, .out = out});
  }
};

// What is found, what is said on standard error, and the exit status, for small collections.
TEST_F(SearchTest, FindsTheMatesOfCollections) {
  const std::string broken = "[Event \"broken\"]\n\n1. e4 e5\n2. Ke3 *\n\n";
  const std::string undecodable =
      "chess: pgn decode error chess: failed to decode notation text \"Ke3\" for position "
      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 on move 2\n";
  WriteFile(dir_ / "three.pgn", "[White \"A\"]\n[Black \"B\"]\n[Event \"E\"]\n[Date \"D\"]\n\n" +
                                    std::string(kFool) + "\n" + broken + kScholar);
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *\n1. d4 d5 1/2-1/2\n");
  WriteFile(dir_ / "empty.pgn", "");
  WriteFile(dir_ / "mate.pgn", kScholar);
  WriteFile(dir_ / "stale.pgn", ReadFile(MATELOCK_SOURCE_DIR "/tests/e2e/stalemate.pgn"));
  fs::create_directory(dir_ / "0001.pgn");  // named so for texts::kReadADirectory
  const std::string foundInThree =
      "three.pgn:1: White \"A\", Black \"B\", Event \"E\", Date \"D\"; " + std::string(kFoolLine) +
      "\nthree.pgn:13: " + kScholarLine + "\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> in;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"an unreadable game between two mates",
       {"three.pgn"},
       {},
       foundInThree,
       Summary(3, 2, 2, 1) + "three.pgn:11:4: " + undecodable,
       0},
      {"standard input, without FILE",
       {},
       ReadFile(dir_ / "mate.pgn"),
       "<stdin>:1: " + std::string(kScholarLine) + "\n",
       Summary(1, 1, 1, 0),
       0},
      {"standard input as -",
       {"mate.pgn", "-"},
       std::string(kFool),
       "mate.pgn:1: " + std::string(kScholarLine) + "\n<stdin>:1: " + kFoolLine + "\n",
       Summary(2, 2, 2, 0),
       0},
      {"no mate", {"open.pgn", "stale.pgn"}, {}, "", Summary(3, 0, 0, 0), 1},
      {"an empty file", {"empty.pgn"}, {}, "", Summary(0, 0, 0, 0), 1},
      {"a missing file among others",
       {"mate.pgn", "missing.pgn", "mate.pgn"},
       {},
       "mate.pgn:1: " + std::string(kScholarLine) + "\nmate.pgn:1: " + kScholarLine + "\n",
       "matelock-search: open missing.pgn: " + std::string(texts::kFileNotFound) + "\n" +
           Summary(2, 2, 2, 0),
       2},
      {"a file that cannot be read among others",
       {"0001.pgn", "mate.pgn"},
       {},
       "mate.pgn:1: " + std::string(kScholarLine) + "\n",
       "matelock-search: " + std::string(texts::kReadADirectory) + "\n" + Summary(1, 1, 1, 0),
       2},
      {"--game",
       {"--game", "mate.pgn", "three.pgn", "mate.pgn"},
       {},
       "three.pgn:13: " + std::string(kScholarLine) + "\nmate.pgn:1: " + kScholarLine + "\n",
       Summary(4, 3, 2, 1) + "three.pgn:11:4: " + undecodable,
       0},
      {"--game from standard input",
       {"--game=-", "three.pgn"},
       std::string(kFool),
       "three.pgn:1: White \"A\", Black \"B\", Event \"E\", Date \"D\"; " + std::string(kFoolLine) +
           "\n",
       Summary(3, 2, 1, 1) + "three.pgn:11:4: " + undecodable,
       0},
      {"--game without a mate",
       {"--game", "open.pgn", "three.pgn"},
       {},
       "",
       "open.pgn:1:10: note: the moves after the result '*' were not read: moves are read up to "
       "the first result only (tag pairs further on still count)\n"
       "matelock-search: open.pgn does not end in checkmate (no end); --game takes a game that "
       "does, and finds the games that end with its last four moves\n",
       2},
      {"--game and a collection both from standard input",
       {"--game", "-"},
       std::string(kFool),
       "",
       "matelock-search: standard input can give either GAME or a collection, not both\n"
       "Try 'matelock-search --help' for more information.\n",
       2},
      {"--lock and --game",
       {"--lock", "x", "--game", "y"},
       {},
       "",
       "matelock-search: give --lock or --game, not both\n"
       "Try 'matelock-search --help' for more information.\n",
       2},
      {"--jobs 0",
       {"--jobs", "0", "mate.pgn"},
       {},
       "",
       "matelock-search: invalid number of jobs '0'; give a number from 1 to 1024\n"
       "Try 'matelock-search --help' for more information.\n",
       2},
      {"--jobs x",
       {"--jobs=+2", "mate.pgn"},
       {},
       "",
       "matelock-search: invalid number of jobs '+2'; give a number from 1 to 1024\n"
       "Try 'matelock-search --help' for more information.\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Search(c.args, c.in);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Of the games that cannot be read, twenty are located, and the others counted.
TEST_F(SearchTest, LocatesTwentyUnreadableGames) {
  std::string collection;
  for (int i = 0; i < 23; ++i) collection += "1. e4 e5 2. Ke3 *\n";
  WriteFile(dir_ / "broken.pgn", collection);
  const RunResult r = Search({"broken.pgn"});
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 22u) << r.err;
  EXPECT_EQ(lines[0] + "\n", Summary(23, 0, 0, 23));
  EXPECT_TRUE(lines[20].starts_with("broken.pgn:20:13: chess: pgn decode error")) << lines[20];
  EXPECT_EQ(lines[21], "matelock-search: 3 more games could not be read");
  EXPECT_EQ(r.status, 1);
}

// A lock that knows its key's fingerprint opens for its game alone; one sealed without shows
// every game whose message reads as text, as probable.
TEST_F(SearchTest, FindsTheGamesThatOpenALock) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "sealed.pgn");
  const RunResult sealed =
      Run(MATELOCK_SEAL_PATH,
          {.args = {"--lock", MATELOCK_PATH, "--output", "lock", "sealed.pgn", "Well played"}});
  ASSERT_EQ(sealed.status, 0) << sealed.err;
  WriteFile(dir_ / "games.pgn", std::string(kFool) + "\n[Event \"Scholar\"]\n\n" + kScholar);
  // Three mates, the lock's the third: the fingerprint turns the other two away.
  WriteFile(dir_ / "three.pgn", std::string(kFool) + "[Event \"Wayward\"]\n\n" +
                                    "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n" +
                                    "[Event \"Scholar\"]\n\n" + kScholar);
  const RunResult r = Search({"--lock", "lock", "three.pgn"});
  EXPECT_EQ(r.out, "three.pgn:5: Event \"Scholar\"; " + std::string(kScholarLine) +
                       "; Result: Well played\n");
  EXPECT_EQ(r.err, Summary(3, 3, 1, 0));
  EXPECT_EQ(r.status, 0);

  // A fingerprint changed by hand turns the lock's own game away: nothing is claimed that the
  // key does not give.
  std::string tampered = ReadFile(dir_ / "lock");
  tampered[reveal::FindSlot(tampered)->offset + reveal::kSlotKeyCheckAt + 3] ^= 1;
  WriteFile(dir_ / "tampered", tampered);
  const RunResult turnedAway = Search({"--lock", "tampered", "three.pgn"});
  EXPECT_EQ(turnedAway.out, "");
  EXPECT_EQ(turnedAway.status, 1);

  // The test build sealed for the same game without a fingerprint: the fool's mate deciphers its
  // message into bytes with control characters.
  const RunResult probable = Search({"--lock", MATELOCK_SEALED_PATH, "games.pgn"});
  EXPECT_EQ(probable.out, "games.pgn:3: Event \"Scholar\"; " + std::string(kScholarLine) +
                              "; Result (probably): " SEALED_MESSAGE "\n");
  EXPECT_EQ(probable.status, 0);

  const RunResult none = Search({"--lock", "lock"}, std::string(kFool));
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, Summary(1, 1, 0, 0));
  EXPECT_EQ(none.status, 1);

  const RunResult notALock = Search({"--lock", "games.pgn", "games.pgn"});
  EXPECT_EQ(notALock.out, "");
  EXPECT_EQ(notALock.err,
            "matelock-search: games.pgn: it is not a program: neither an ELF nor a Windows (PE) "
            "executable; give a lock made by matelock-seal --lock, or matelock itself\n");
  EXPECT_EQ(notALock.status, 2);
  // A lock cut short, which would crash for every player, is refused as matelock-check does.
  const std::string lock = ReadFile(dir_ / "lock");
  WriteFile(dir_ / "cut", lock.substr(0, reveal::FindSlot(lock)->offset + reveal::kSlotSize));
  const RunResult cut = Search({"--lock", "cut", "three.pgn"});
  EXPECT_EQ(cut.out, "");
  EXPECT_TRUE(cut.err.starts_with("matelock-search: cut: it is not a whole program: ")) << cut.err;
  EXPECT_EQ(cut.status, 2);
}

// A made-up collection of mates, other endings and broken games, joined in varied ways: the
// output is the same on one thread or two; and on a few dozen of its games, each verdict and key
// is matelock-check's on the game alone. (Every game of it is compared in process, in
// tests/judge.)
TEST_F(SearchTest, AgreesWithMatelockCheckOnEachGame) {
  WriteFile(dir_ / "whole.pgn", support::MakeSampleCollection(300).text);
  const RunResult one = Search({"--jobs", "1", "whole.pgn"});
  const RunResult two = Search({"--jobs", "2", "whole.pgn"});
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(one.err, two.err);
  EXPECT_EQ(one.status, 0);

  const support::SampleCollection made = support::MakeSampleCollection(36);
  WriteFile(dir_ / "collection.pgn", made.text);
  const RunResult search = Search({"collection.pgn"});
  constexpr std::string_view kCheckPrefix = "0001.pgn:";
  constexpr std::string_view kSearchPrefix = "collection.pgn:";
  constexpr std::string_view kMoves = "Last 4 Moves: ";
  // matelock-check on each game alone: its status, and its error located in the collection.
  std::string found;
  std::vector<std::string> located;
  int mates = 0, unreadable = 0;
  for (const support::PlacedGame& game : made.games) {
    WriteGame(game.text);
    const RunResult check = Run(MATELOCK_CHECK_PATH);
    SCOPED_TRACE(game.text + check.err);
    ASSERT_NE(check.status, -1);
    if (check.status == 0) {
      ++mates;
      const std::size_t moves = check.out.find(kMoves);
      ASSERT_NE(moves, std::string::npos);
      found += std::string(kSearchPrefix) + std::to_string(game.line) + ": " +
               check.out.substr(moves, check.out.find('\n', moves) - moves) + "\n";
    } else if (check.status == 2) {
      ++unreadable;
      // "0001.pgn:LINE:COLUMN: ..." with the line counted in the collection.
      const std::string first = Lines(check.err).front();
      ASSERT_TRUE(first.starts_with(kCheckPrefix)) << first;
      const std::size_t lineEnd = first.find(':', kCheckPrefix.size());
      const std::size_t inGame =
          std::stoul(first.substr(kCheckPrefix.size(), lineEnd - kCheckPrefix.size()));
      located.push_back(std::string(kSearchPrefix) + std::to_string(game.line + inGame - 1) +
                        first.substr(lineEnd));
    }
  }
  // Each line found: its place, then its moves, the tags between them left out.
  std::string foundWhere;
  for (const std::string& shown : Lines(search.out)) {
    ASSERT_TRUE(shown.starts_with(kSearchPrefix)) << shown;
    foundWhere += shown.substr(0, shown.find(": ") + 2) + shown.substr(shown.find(kMoves)) + "\n";
  }
  EXPECT_EQ(foundWhere, found);
  const std::vector<std::string> err = Lines(search.err);
  ASSERT_LT(located.size(), 20u);
  ASSERT_EQ(err.size(), 1 + located.size()) << search.err;
  EXPECT_EQ(err[0] + "\n", Summary(36, mates, mates, unreadable));
  EXPECT_EQ(std::vector<std::string>(err.begin() + 1, err.end()), located);
}

// Interrupted, it writes the lines of the games judged and the summary, and ends as the
// interrupt says; here it waits for a collection from a FIFO that nobody writes.
TEST_F(SearchTest, AnInterruptEndsItWithWhatItFound) {
  if (!support::kPosix) GTEST_SKIP() << "Windows has no signals to send, nor FIFOs";
  WriteFile(dir_ / "mate.pgn", kScholar);
  support::MakeFifo(dir_ / "fifo");
  support::StartedProgram run(dir_, MATELOCK_SEARCH_PATH, {.args = {"mate.pgn", "fifo"}});
  const std::string found = "mate.pgn:1: " + std::string(kScholarLine) + "\n";
  EXPECT_TRUE(support::WaitUntil([&] { return ReadFile(dir_ / "out") == found; }));
  run.Signal("INT");
  EXPECT_EQ(run.Wait(), 128 + 2);
  EXPECT_EQ(ReadFile(dir_ / "out"), found);
  EXPECT_EQ(ReadFile(dir_ / "err"), Summary(1, 1, 1, 0));
}

// A signal that ends matelock from outside ends the search as Ctrl+C does, with what it found and
// the summary (the platform's InterruptTest takes each one). One ignored from the start (nohup's
// HUP) stays ignored: the search goes on, and the next interrupt ends it.
TEST_F(SearchTest, TheSignalsThatEndMatelockEndItWithWhatItFound) {
  if (!support::kPosix) GTEST_SKIP() << "Windows has no signals to send, nor FIFOs";
  WriteFile(dir_ / "mate.pgn", kScholar);
  support::MakeFifo(dir_ / "fifo");
  const std::string found = "mate.pgn:1: " + std::string(kScholarLine) + "\n";
  struct Case {
    std::vector<std::string> ignored;  // from the start
    std::vector<std::string> sent;     // in this order
    int status;                        // 128 + the number of the signal that ends it
  } cases[] = {
      {{}, {"QUIT"}, 128 + 3},
      {{}, {"USR1"}, 128 + 10},
      {{"HUP"}, {"HUP", "TERM"}, 128 + 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.front());
    // The last run's lines must not pass for this one's before it has begun.
    fs::remove(dir_ / "out");
    support::StartedProgram run(dir_, MATELOCK_SEARCH_PATH,
                                {.args = {"mate.pgn", "fifo"}, .ignored = c.ignored});
    EXPECT_TRUE(support::WaitUntil([&] { return ReadFile(dir_ / "out") == found; }));
    for (const std::string& signal : c.sent) {
      run.Signal(signal);
      // Taken before the next is sent: the first signal noted is the one that ends the search.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(run.Wait(), c.status);
    EXPECT_EQ(ReadFile(dir_ / "out"), found);
    EXPECT_EQ(ReadFile(dir_ / "err"), Summary(1, 1, 1, 0));
  }
}

// A write that fails ends the search with the summary and status 2, though its reader waits for
// a collection from a FIFO that nobody writes.
TEST_F(SearchTest, AFailedWriteEndsItThoughItWaitsForAFifo) {
  if (!support::kPosix) GTEST_SKIP() << "Windows has no FIFOs";
  WriteFile(dir_ / "mate.pgn", kScholar);
  support::MakeFifo(dir_ / "fifo");
  const RunResult r = Search({"mate.pgn", "fifo"}, std::nullopt, support::Output::Failing);
  EXPECT_TRUE(r.err.starts_with("matelock-search: write error: ")) << r.err;
  EXPECT_TRUE(r.err.ends_with("\n" + Summary(1, 1, 1, 0))) << r.err;
  EXPECT_EQ(Lines(r.err).size(), 2u) << r.err;
  EXPECT_EQ(r.status, 2);
}

// Running out of memory while a collection is cut ends the search with the error, after the lines
// of the games judged before. The collection too large for the memory comes after a FIFO, opened
// once the first line is out.
TEST_F(SearchTest, RunningOutOfMemoryEndsItAfterWhatItFound) {
  if (auto why = support::NoOutOfMemoryRun()) GTEST_SKIP() << *why;
  if (!support::kPosix) GTEST_SKIP() << "Windows has no FIFOs";
  WriteFile(dir_ / "mate.pgn", kScholar);
  support::MakeFifo(dir_ / "fifo");
  const std::uint64_t limit = support::HugeGameFile(dir_ / "huge.pgn");
  support::StartedProgram run(
      dir_, MATELOCK_SEARCH_PATH,
      {.args = {"--jobs", "1", "mate.pgn", "fifo", "huge.pgn"}, .memoryLimit = limit});
  const std::string found = "mate.pgn:1: " + std::string(kScholarLine) + "\n";
  EXPECT_TRUE(support::WaitUntil([&] { return ReadFile(dir_ / "out") == found; }));
  // An empty collection: the FIFO opened by a writer who writes nothing.
  auto opened = std::async(std::launch::async, [&] { std::ofstream(dir_ / "fifo").close(); });
  if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the search never opened the FIFO";
    std::ifstream(dir_ / "fifo").close();  // the writer's open ends, paired with this one
  }
  EXPECT_EQ(run.Wait(), 2);
  EXPECT_EQ(ReadFile(dir_ / "out"), found);
  EXPECT_EQ(ReadFile(dir_ / "err"), "matelock-search: out of memory\n");
}

}  // namespace
