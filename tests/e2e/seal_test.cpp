// The author's path: matelock-seal seals a message for a game, as a flag to build matelock with
// or as a lock made from a built matelock, and the lock reveals the message for that game.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reveal/slot.h"
#include "scratch_dir.h"
#include "tests/support/program_files.h"
#include "tests/support/windows_program.h"
#include "text/visible.h"

namespace {

using namespace e2e;
namespace texts = support::texts;

const std::string kResultLine = std::string("Result: ") + SEALED_MESSAGE;
// A program's file name as the system runs it.
const std::string kExe = support::kPosix ? "" : ".exe";

// matelock-seal's note on a PROGRAM it does not know, such as this build's matelock: it knows
// none but the releases (seal_knowing_matelock knows this build's as its own).
std::string UnknownNote(const std::string& program) {
  return "matelock-seal: note: " + program +
         " is no matelock release these tools know (a build from source, another release, or a "
         "changed program), so matelock-check cannot vouch for the lock\n";
}

// matelock-check's last line on a lock: vouched for by the tools that know its program, only.
const std::string kVouched = std::string("Program: matelock ") + MATELOCK_VERSION + " for " +
                             (support::kPosix ? "Linux x86-64" : "Windows x86-64") +
                             ", nothing changed but its message\n";
const std::string kUnvouched =
    "Program: these tools cannot vouch for it: it is none of the matelock releases they know (a "
    "build from source, another release, or a changed program)\n";

class SealTest : public ScratchDirTest {
 protected:
  RunResult Seal(const std::vector<std::string>& args, std::optional<std::string> in = {}) {
    return Run(MATELOCK_SEAL_PATH, {.args = args, .in = std::move(in)});
  }
};

// The last line of a report: the message, or "Invalid game".
std::string LastLine(const std::string& out) {
  const std::size_t start = out.rfind('\n', out.size() - 2);
  return out.substr(start == std::string::npos ? 0 : start + 1);
}

// The message has letters outside ASCII; redirected, their UTF-8 bytes go out unchanged.
TEST_F(SealTest, SealedBuildRevealsTheMessage) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "0001.pgn");
  RunResult sealed = Seal({"0001.pgn", SEALED_MESSAGE});
  EXPECT_EQ(sealed.out, SEALED_FLAG "\n");
  EXPECT_EQ(sealed.err, "");
  EXPECT_EQ(sealed.status, 0);

  UseFakeEngine();
  RunResult r = Run(MATELOCK_SEALED_PATH);
  EXPECT_EQ(LastLine(r.out), kResultLine + "\n");
  EXPECT_EQ(r.status, 0);
}

// On a console, whose code page on Windows is not UTF-8, the letters still show as themselves.
TEST_F(SealTest, SealedMessageShowsOnAConsole) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "0001.pgn");
  UseFakeEngine();
  const std::string shown = support::RunOnConsole(dir_, MATELOCK_SEALED_PATH);
  EXPECT_NE(shown.find(kResultLine), std::string::npos) << "the console shows:\n" << shown;
}

// The command line as the GNU tools read theirs; the message comes from the command line as text,
// whatever the code page: a letter beyond every legacy code page reaches the tool as itself, and
// is refused.
TEST_F(SealTest, AnswersEachCommandLine) {
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");
  WriteFile(dir_ / "bad.pgn", "[Event \"x\"]\r\n1. e2e5\r\n");
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "mate.pgn");
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/stalemate.pgn", dir_ / "stalemate.pgn");
  WriteFile(dir_ / "noted.pgn",
            "[Event \"Scholar\"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 hello Nf6 4. Qxf7# 1-0");
  const std::string usage = Seal({"--help"}).out;
  EXPECT_TRUE(
      usage.starts_with("Usage: matelock-seal [OPTION]... GAME (MESSAGE | --message-file FILE)\n"
                        "  or:  matelock-seal --lock PROGRAM --output OUT [OPTION]...\n"
                        "                     GAME (MESSAGE | --message-file FILE)\n"))
      << usage;
  auto wrong = [](const std::string& what) {
    return "matelock-seal: " + what + "\nTry 'matelock-seal --help' for more information.\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string out = "";
    int status = 2;
    std::optional<std::string> in = std::nullopt;
  } cases[] = {
      {{}, wrong("missing operand")},
      {{"mate.pgn"}, wrong("missing operand")},
      {{"mate.pgn", "x", "y"}, wrong("extra operand 'y'")},
      {{"mate.pgn", "x", "--lock"}, wrong("option '--lock' requires an argument")},
      {{"--force=yes", "mate.pgn", "x"}, wrong("option '--force' takes no argument")},
      {{"--lock", "m", "mate.pgn", "x"}, wrong("--lock needs --output")},
      {{"--output", "o", "mate.pgn", "x"}, wrong("--output needs --lock")},
      {{"--force", "mate.pgn", "x"}, wrong("--force needs --lock")},
      {{"--message-file", "-", "-"}, wrong("standard input can give either GAME or the message")},
      {{"--message-file", "m.txt", "mate.pgn", "x"}, wrong("extra operand 'x'")},
      // One line end dropped from the end of a message file, LF or CR LF, and nothing else: the
      // game's key starts "6a", and "x" seals as 4e.
      {{"--message-file", "-", "mate.pgn"}, "", "4e\n", 0, "x\n"},
      {{"--message-file", "-", "mate.pgn"}, "", "4e\n", 0, "x\r\n"},
      {{"--message-file", "-", "mate.pgn"}, "", "4e6c\n", 0, "x\r"},
      {{"--message-file", "-", "mate.pgn"}, "", "4e6b\n", 0, "x\n\n"},
      // After "--", a message may start with a dash; the game's key starts "6a".
      {{"--", "mate.pgn", "-x"}, "", "1b19\n", 0},
      {{"-", "-x"}, wrong("unknown option '-x'")},
      {{"-", "--", "-x"}, "", "1b19\n", 0, ReadFile(dir_ / "mate.pgn")},
      {{"missing.pgn", "x"},
       "matelock-seal: open missing.pgn: " + std::string(texts::kFileNotFound) + "\n"},
      {{"open.pgn", "x"},
       "matelock-seal: open.pgn does not end in checkmate (no end); a message is sealed for a "
       "game that does\n"},
      {{"stalemate.pgn", "x"},
       "matelock-seal: stalemate.pgn does not end in checkmate (stalemate); a message is sealed "
       "for a game that does\n"},
      // Where the game fails, as compilers show it.
      {{"bad.pgn", "x"},
       "bad.pgn:2:4: chess: pgn invalid move error chess: invalid move e2e5 on move 1\n"
       "1. e2e5\n"
       "   ^\n"
       "bad.pgn:2:4: note: 'e2e5' names no legal move: no white pawn can move to e5\n"},
      {{"-", "x"},
       "<stdin>:2:4: chess: pgn invalid move error chess: invalid move e2e5 on move 1\n"
       "1. e2e5\n"
       "   ^\n"
       "<stdin>:2:4: note: 'e2e5' names no legal move: no white pawn can move to e5\n",
       "",
       2,
       ReadFile(dir_ / "bad.pgn")},
      // A word the reader skips is noted; the flag is the one of the game without it.
      {{"--", "noted.pgn", "-x"},
       "noted.pgn:3:28: note: 'hello' is not a move and was skipped\n",
       "1b19\n",
       0},
      // A flag that the build, or a lock, could not hold is refused before it is printed.
      {{"mate.pgn", std::string(1025, 'x')},
       "matelock-seal: the message has 1025 characters, and a matelock program holds at most "
       "1024; shorten it\n"},
      {{"mate.pgn", ""}, "matelock-seal: the message is empty; give the text to seal\n"},
      {{"--message-file", "-", "mate.pgn"},
       "matelock-seal: the message is empty; give the text to seal\n",
       "",
       2,
       "\n"},
      {{"mate.pgn", "\u0100"},
       "matelock-seal: character 1 of the message, U+0100, is above U+00FF: write it in Latin-1 "
       "letters\n"},
      {{"mate.pgn", "5 \u20ac"},
       "matelock-seal: character 3 of the message, U+20AC '\u20ac', is above U+00FF: write EUR "
       "instead\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Seal(c.args, c.in);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Locks made from a copy of the built matelock, here called "matelock" as a release names it.
class LockTest : public SealTest {
 protected:
  void SetUp() override {
    fs::copy_file(MATELOCK_PATH, dir_ / program_);
    fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "mate.pgn");
    original_ = ReadFile(dir_ / program_);
  }

  // What matelock `program` prints for `game` with the fake engine.
  RunResult RunLock(const std::string& program, const std::string& game) {
    WriteGame(game);
    if (!fs::exists(dir_ / "stockfish.exe")) UseFakeEngine();
    return Run(dir_ / program);
  }

  // The names in the scratch folder, but those the runs themselves leave.
  std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "out" && name != "err" && name != "in") names.insert(name);
    }
    return names;
  }

  // Seals the message for mate.pgn into a lock named "lock" made from the copy.
  RunResult SealLock() {
    return Seal({"--lock", program_, "--output", "lock" + kExe, "mate.pgn", SEALED_MESSAGE});
  }

  const std::string program_ = "matelock" + kExe;
  std::string original_;
};

TEST_F(LockTest, LockRevealsTheMessageAndTheOriginalItsOwn) {
  const std::string game = ReadFile(dir_ / "mate.pgn");
  RunResult sealed = SealLock();
  EXPECT_EQ(sealed.out, "");
  EXPECT_EQ(sealed.err, UnknownNote(program_));
  EXPECT_EQ(sealed.status, 0);
  EXPECT_EQ(ReadFile(dir_ / program_), original_);
  EXPECT_EQ(Listing(), (std::set<std::string>{program_, "lock" + kExe, "mate.pgn"}));
  if (support::kPosix) {
    EXPECT_EQ(fs::status(dir_ / ("lock" + kExe)).permissions(),
              fs::status(dir_ / program_).permissions() | fs::perms::owner_all);
  }

  const RunResult lock = RunLock("lock" + kExe, game);
  EXPECT_EQ(LastLine(lock.out), kResultLine + "\n");
  EXPECT_EQ(lock.status, 0);
  // Everything but the message is what the original prints.
  const RunResult original = RunLock(program_, game);
  EXPECT_EQ(original.out.substr(0, original.out.rfind("Result: ")),
            lock.out.substr(0, lock.out.rfind("Result: ")));
  EXPECT_EQ(original.out, Run(MATELOCK_PATH).out);
}

// matelock-check speaks for the lock, on its game and on another mate, whose key deciphers the
// message into control characters: those it shows as symbols. The lock knows its key, so the
// verdict is certain.
TEST_F(LockTest, CheckSpeaksForTheLock) {
  const std::string game = ReadFile(dir_ / "mate.pgn");
  ASSERT_EQ(SealLock().status, 0);
  for (const std::string& mate : {game, std::string("1. f3 e5 2. g4 Qh4#")}) {
    SCOPED_TRACE(mate);
    const RunResult played = RunLock("lock" + kExe, mate);
    const RunResult checked =
        Run(MATELOCK_CHECK_PATH, {.args = {"--lock", "lock" + kExe, "0001.pgn"}});
    const std::size_t report = played.out.find("\nLast 4 Moves: ");
    const std::size_t check = checked.out.find("\nLast 4 Moves: ");
    ASSERT_NE(report, std::string::npos) << played.out;
    ASSERT_NE(check, std::string::npos) << checked.out;
    const std::size_t result = played.out.rfind("Result: ") + 8;
    const std::string message = played.out.substr(result, played.out.size() - result - 1);
    const bool garbled = mate != game;
    EXPECT_EQ(text::HoldsControlCharacter(message), garbled) << message;
    EXPECT_TRUE(checked.out.substr(check).starts_with(played.out.substr(report, result - report) +
                                                      text::Visible(message) + "\n"))
        << checked.out << "\n"
        << played.out;
    EXPECT_TRUE(checked.out.ends_with(
        (garbled ? "Lock: this game does not open the lock: its key is not the one the message "
                   "was sealed with, so the Result line is not the message\n"
                 : "Lock: this game opens the lock\n") +
        kUnvouched))
        << checked.out;
    EXPECT_EQ(checked.status, garbled ? 1 : 0);
  }
  const RunResult open =
      Run(MATELOCK_CHECK_PATH, {.args = {"--lock", "lock" + kExe, "-"}, .in = "1. e4 e5"});
  EXPECT_TRUE(open.out.ends_with(
      "Lock: this game does not open the lock: it does not end in checkmate\n" + kUnvouched));
  EXPECT_EQ(open.status, 1);
}

// A lock whose key check was changed by hand: a changed fingerprint turns the right game away,
// and a key check in neither form is refused; neither lets a game in.
TEST_F(LockTest, ATamperedFingerprintOpensNothing) {
  const std::string lock = "lock" + kExe;
  ASSERT_EQ(SealLock().status, 0);
  const std::string sealed = ReadFile(dir_ / lock);
  const std::size_t check = reveal::FindSlot(sealed)->offset + reveal::kSlotKeyCheckAt;
  struct Case {
    const char* name;
    std::size_t at;
    char value;
    std::string lastLine;
    int status;
  } cases[] = {
      {"another fingerprint", check + 2, '\x55',
       "Lock: this game does not open the lock: its key is not the one the message was sealed "
       "with, so the Result line is not the message\n",
       1},
      {"a key check in neither form", check, '\x07',
       "matelock-check: " + lock +
           ": the message slot's key check is damaged; give a lock made by matelock-seal "
           "--lock, or matelock itself\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tampered = sealed;
    tampered[c.at] = c.value == tampered[c.at] ? static_cast<char>(c.value + 1) : c.value;
    WriteFile(dir_ / lock, tampered);
    const RunResult checked = Run(MATELOCK_CHECK_PATH, {.args = {"--lock", lock, "mate.pgn"}});
    if (c.status == 2) {
      EXPECT_EQ(LastLine(checked.err), c.lastLine);
    } else {
      EXPECT_TRUE(checked.out.ends_with(c.lastLine + kUnvouched)) << checked.out;
    }
    EXPECT_EQ(checked.status, c.status);
  }
}

// A matelock of release 1.0.0 reads only the slot format without a fingerprint: a lock made
// from it keeps that format and runs; matelock-check then says "probably", as it always did.
TEST_F(LockTest, ALockFromAnEarlierReleaseKeepsItsFormat) {
  const std::string earlier = "matelock-1.0.0" + kExe;
  fs::copy_file(MATELOCK_FORMAT1_PATH, dir_ / earlier);
  const std::string lock = "lock" + kExe;
  const RunResult sealed =
      Seal({"--lock", earlier, "--output", lock, "mate.pgn", "Line one\r\nline two"});
  EXPECT_EQ(sealed.err, "matelock-seal: note: " + earlier +
                            " reads the slot format of matelock 1.0.0, which holds no "
                            "fingerprint of the key: matelock-check can only say whether a "
                            "game probably opens the lock\n" +
                            UnknownNote(earlier));
  ASSERT_EQ(sealed.status, 0);
  const auto slot = reveal::FindSlot(ReadFile(dir_ / lock));
  ASSERT_TRUE(slot) << slot.error();
  EXPECT_EQ(slot->version, 1u);
  EXPECT_EQ(slot->fingerprint, std::nullopt);

  const std::string game = ReadFile(dir_ / "mate.pgn");
  EXPECT_TRUE(RunLock(lock, game).out.ends_with("Result: Line one\r\nline two\n"));
  // Line ends of either system are text: no warning for the author's own game.
  const RunResult own = Run(MATELOCK_CHECK_PATH, {.args = {"--lock", lock, "mate.pgn"}});
  EXPECT_TRUE(own.out.ends_with("Result: Line one\r\nline two\n" + kUnvouched)) << own.out;
  EXPECT_EQ(own.status, 0);
  const RunResult other =
      Run(MATELOCK_CHECK_PATH, {.args = {"--lock", lock, "-"}, .in = "1. f3 e5 2. g4 Qh4#"});
  EXPECT_TRUE(other.out.ends_with(
      "Warning: this game's key is probably not the one the message was sealed with\n" +
      kUnvouched))
      << other.out;
  EXPECT_EQ(other.status, 0);
}

// The tools that know this build's matelock as their release's (seal_knowing_matelock,
// check_knowing_matelock) vouch for it and for a lock sealed from it, and for nothing else: not
// a copy with one byte changed outside the slot, nor one with bytes appended, nor an earlier
// release's program. The tools that know no such release vouch for none, without calling any of
// them changed. The line changes neither the verdict nor the exit status.
TEST_F(LockTest, VouchesOnlyForTheReleasesItKnows) {
  const std::string lock = "lock" + kExe;
  const RunResult sealed = Run(SEAL_KNOWING_MATELOCK_PATH,
                               {.args = {"--lock", program_, "--output", lock, "mate.pgn", "x"}});
  EXPECT_EQ(sealed.err, "") << "a known release is sealed without a note";
  ASSERT_EQ(sealed.status, 0);
  const std::string bytes = ReadFile(dir_ / lock);
  std::string changed = bytes;
  changed[reveal::FindSlot(bytes)->offset - 1] ^= 0x20;  // data before the slot, not a header
  WriteFile(dir_ / ("changed" + kExe), changed);
  WriteFile(dir_ / ("appended" + kExe), bytes + '\0');
  fs::copy_file(MATELOCK_FORMAT1_PATH, dir_ / ("earlier" + kExe));
  WriteFile(dir_ / "fool.pgn", "1. f3 e5 2. g4 Qh4#");
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");

  const std::string knowing = CHECK_KNOWING_MATELOCK_PATH;
  struct Case {
    const char* name;
    std::string check;
    std::string program;
    std::string line;
  } cases[] = {
      {"the lock", knowing, lock, kVouched},
      {"the program it was sealed from", knowing, program_, kVouched},
      {"one byte changed outside the slot", knowing, "changed" + kExe, kUnvouched},
      {"a byte appended", knowing, "appended" + kExe, kUnvouched},
      {"a program of an earlier format", knowing, "earlier" + kExe, kUnvouched},
      {"the lock, seen by tools that do not know it", MATELOCK_CHECK_PATH, lock, kUnvouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lock's game, a mate that does not open it, and a game without a mate.
    for (const std::string game : {"mate.pgn", "fool.pgn", "open.pgn"}) {
      SCOPED_TRACE(game);
      const RunResult checked = Run(c.check, {.args = {"--lock", c.program, game}});
      const RunResult plain = Run(MATELOCK_CHECK_PATH, {.args = {"--lock", c.program, game}});
      ASSERT_TRUE(checked.out.ends_with(c.line)) << checked.out;
      ASSERT_TRUE(plain.out.ends_with(kUnvouched)) << plain.out;
      EXPECT_EQ(checked.out.substr(0, checked.out.size() - c.line.size()),
                plain.out.substr(0, plain.out.size() - kUnvouched.size()));
      EXPECT_EQ(checked.status, plain.status);
    }
  }
  // Without --lock the message is matelock-check's own, and no program is named.
  const RunResult builtIn = Run(knowing, {.args = {"mate.pgn"}});
  EXPECT_EQ(builtIn.out.find("Program:"), std::string::npos) << builtIn.out;

  // A program that the sealing tool does not know is sealed all the same, with the note.
  const RunResult unknown =
      Run(SEAL_KNOWING_MATELOCK_PATH,
          {.args = {"--lock", "changed" + kExe, "--output", "second" + kExe, "mate.pgn", "x"}});
  EXPECT_EQ(unknown.err, UnknownNote("changed" + kExe));
  EXPECT_EQ(unknown.status, 0);
}

// The room holds 1,024 characters; a lock sealed again keeps nothing of its former message, and
// --force replaces a file.
TEST_F(LockTest, FullMessagesResealingAndForce) {
  const std::string longest(1024, 'w');
  const std::string lock = "lock" + kExe;
  ASSERT_EQ(Seal({"--lock", program_, "--output", lock, "mate.pgn", longest}).status, 0);
  EXPECT_EQ(LastLine(RunLock(lock, ReadFile(dir_ / "mate.pgn")).out), "Result: " + longest + "\n");

  const std::string longFlag = Seal({"mate.pgn", longest}).out;
  const std::string again = "again" + kExe;
  ASSERT_EQ(Seal({"--lock", lock, "--output", again, "mate.pgn", "short"}).status, 0);
  EXPECT_EQ(ReadFile(dir_ / again).find(longFlag.substr(10, 64)), std::string::npos)
      << "the former message is still in the lock";
  EXPECT_EQ(LastLine(RunLock(again, ReadFile(dir_ / "mate.pgn")).out), "Result: short\n");

  RunResult refused = Seal({"--lock", program_, "--output", again, "mate.pgn", "third"});
  EXPECT_EQ(refused.status, 2);
  RunResult forced = Seal({"--lock", program_, "--output", again, "--force", "mate.pgn", "third"});
  EXPECT_EQ(forced.err, UnknownNote(program_));
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(LastLine(RunLock(again, ReadFile(dir_ / "mate.pgn")).out), "Result: third\n");
  // No temporary file is left beside the locks.
  for (const std::string& name : Listing())
    EXPECT_FALSE(name.starts_with(".") || name.starts_with("~")) << name;
}

// A secret kept out of the command line: from a file, its last line end dropped, or from
// standard input.
TEST_F(LockTest, MessageFromAFileOrStandardInput) {
  WriteFile(dir_ / "secret.txt", "from a file\n");
  ASSERT_EQ(
      Seal({"--lock", program_, "--output", "a" + kExe, "--message-file", "secret.txt", "mate.pgn"})
          .status,
      0);
  EXPECT_EQ(LastLine(RunLock("a" + kExe, ReadFile(dir_ / "mate.pgn")).out),
            "Result: from a file\n");
  ASSERT_EQ(Seal({"--lock", program_, "--output", "b" + kExe, "--message-file", "-", "mate.pgn"},
                 "from input\r\n")
                .status,
            0);
  EXPECT_EQ(LastLine(RunLock("b" + kExe, ReadFile(dir_ / "mate.pgn")).out), "Result: from input\n");
}

// Every refusal leaves the folder as it was: no lock, no temporary file, the program unchanged.
TEST_F(LockTest, RefusalsLeaveNothingBehind) {
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");
  WriteFile(dir_ / "taken", "someone's file");
  // Another format version.
  std::string otherVersion = original_;
  otherVersion[reveal::FindSlot(original_)->offset + reveal::kSlotVersionAt] = '\x03';
  WriteFile(dir_ / "v3", otherVersion);
  // A Windows program with a certificate table, its slot further on.
  WriteFile(dir_ / "signed.exe", support::WindowsProgramHeaders(true, 8) + original_);
  // Copies cut short, which would hold their slot and crash for every player: the program cut
  // in half, or inside its first header; a made-up program of each format around its slot, cut
  // by a byte. And files that are no program, or a program without a slot.
  WriteFile(dir_ / "half", original_.substr(0, original_.size() / 2));
  WriteFile(dir_ / "head", original_.substr(0, 40));
  const std::string slot = original_.substr(reveal::FindSlot(original_)->offset, reveal::kSlotSize);
  const std::string elf = support::ElfProgram(slot, true, false).bytes;
  WriteFile(dir_ / "elf", elf.substr(0, elf.size() - 1));
  const std::string pe = support::WindowsProgram(slot, true).bytes;
  WriteFile(dir_ / "pe.exe", pe.substr(0, pe.size() - 1));
  WriteFile(dir_ / "bare-slot", slot);
  support::PlaceProgram(MATELOCK_PERFT_PATH, dir_ / ("perft" + kExe));
  // A hard link takes no privilege on Windows, a symbolic link does.
  fs::create_hard_link(dir_ / program_, dir_ / "hard");
  if (support::kPosix) fs::create_symlink(program_, dir_ / "soft");
  const std::set<std::string> before = Listing();
  const std::string tooLong(1025, 'x');
  auto lockOf = [&](const std::string& program, const std::string& out = "lock") {
    return std::vector<std::string>{"--lock", program, "--output", out};
  };
  auto with = [](std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
    bool posixOnly = false;
    std::optional<std::string> in = std::nullopt;
  } cases[] = {
      {"no program", with(lockOf("nosuch"), {"mate.pgn", "x"}),
       "matelock-seal: open nosuch: " + std::string(texts::kFileNotFound) +
           "; give the path of matelock or matelock.exe\n"},
      {"a game file", with(lockOf("mate.pgn"), {"mate.pgn", "x"}),
       "matelock-seal: mate.pgn: it is not a program: neither an ELF nor a Windows (PE) "
       "executable; give matelock or matelock.exe of the release this tool comes from\n"},
      {"a slot alone", with(lockOf("bare-slot"), {"mate.pgn", "x"}),
       "matelock-seal: bare-slot: it is not a program: neither an ELF nor a Windows (PE) "
       "executable; give matelock or matelock.exe of the release this tool comes from\n"},
      {"a program without a slot", with(lockOf("perft" + kExe), {"mate.pgn", "x"}),
       "matelock-seal: perft" + kExe +
           ": it holds no message slot: it is not a matelock program; give matelock or "
           "matelock.exe of the release this tool comes from\n"},
      {"the program cut in half", with(lockOf("half"), {"mate.pgn", "x"}),
       "matelock-seal: half: it is not a whole program: its <part> reaches past the end of the "
       "file; give matelock or matelock.exe of the release this tool comes from\n"},
      {"the program cut inside its first header", with(lockOf("head"), {"mate.pgn", "x"}),
       std::string("matelock-seal: head: it is not a whole program: its ") +
           (support::kPosix ? "ELF" : "DOS") +
           " header reaches past the end of the file; give matelock or matelock.exe of the "
           "release this tool comes from\n"},
      {"an ELF program cut short", with(lockOf("elf"), {"mate.pgn", "x"}),
       "matelock-seal: elf: it is not a whole program: its segment 0 reaches past the end of "
       "the file; give matelock or matelock.exe of the release this tool comes from\n"},
      {"a Windows program cut short", with(lockOf("pe.exe"), {"mate.pgn", "x"}),
       "matelock-seal: pe.exe: it is not a whole program: its section 2 reaches past the end of "
       "the file; give matelock or matelock.exe of the release this tool comes from\n"},
      {"another format version", with(lockOf("v3"), {"mate.pgn", "x"}),
       "matelock-seal: v3: the message slot has format version 3, and this program reads "
       "versions 1 and 2; give matelock or matelock.exe of the release this tool comes from\n"},
      {"the program piped in as standard input", with(lockOf("-"), {"mate.pgn", "x"}),
       "matelock-seal: --lock reads a program file, not standard input ('-'); give the path of "
       "matelock or matelock.exe\n",
       false, original_},
      {"the lock sent to standard output", with(lockOf(program_, "-"), {"mate.pgn", "x"}),
       "matelock-seal: --output writes a program file, not standard output ('-'); give the path "
       "the lock goes to\n"},
      {"a message too long", with(lockOf(program_), {"mate.pgn", tooLong}),
       "matelock-seal: the message has 1025 characters, and a matelock program holds at most "
       "1024; shorten it\n"},
      {"an empty message", with(lockOf(program_), {"mate.pgn", ""}),
       "matelock-seal: the message is empty; give the text to seal\n"},
      {"a game without a mate", with(lockOf(program_), {"open.pgn", "x"}),
       "matelock-seal: open.pgn does not end in checkmate (no end); a message is sealed for a "
       "game that does\n"},
      {"a folder that is not there", with(lockOf(program_, "nosuch/lock"), {"mate.pgn", "x"}),
       "matelock-seal: cannot write nosuch/lock: " + std::string(texts::kPathNotFound) +
           "; choose a folder you can write to\n"},
      {"an existing file", with(lockOf(program_, "taken"), {"mate.pgn", "x"}),
       "matelock-seal: taken exists; give --force to replace it, or choose another --output\n"},
      {"the program itself", with(lockOf(program_, program_), {"--force", "mate.pgn", "x"}),
       "matelock-seal: " + program_ + " is " + program_ +
           " itself; a lock is written as a new file: choose another --output\n"},
      {"the program by another name",
       with(lockOf(program_, "./" + program_), {"--force", "mate.pgn", "x"}),
       "matelock-seal: ./" + program_ + " is " + program_ +
           " itself; a lock is written as a new file: choose another --output\n"},
      {"the program through a hard link",
       with(lockOf(program_, "hard"), {"--force", "mate.pgn", "x"}),
       "matelock-seal: hard is " + program_ +
           " itself; a lock is written as a new file: choose another --output\n"},
      {"the program through a symbolic link",
       with(lockOf(program_, "soft"), {"--force", "mate.pgn", "x"}),
       "matelock-seal: soft is " + program_ +
           " itself; a lock is written as a new file: choose another --output\n",
       true},
      {"a signed program", with(lockOf("signed.exe"), {"mate.pgn", "x"}),
       "matelock-seal: signed.exe carries a code signature, which sealing would break; seal the "
       "unsigned program, then sign the lock\n"},
  };
  for (const Case& c : cases) {
    if (c.posixOnly && !support::kPosix) continue;
    SCOPED_TRACE(c.name);
    RunResult r = Seal(c.args, c.in);
    EXPECT_EQ(r.out, "");
    // Where the program was cut depends on how the build laid it out: any part may be named.
    if (const std::size_t part = c.err.find("<part>"); part != std::string::npos) {
      EXPECT_TRUE(r.err.starts_with(c.err.substr(0, part)) &&
                  r.err.ends_with(c.err.substr(part + 6)))
          << r.err;
    } else {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ReadFile(dir_ / program_), original_);
    EXPECT_EQ(ReadFile(dir_ / "taken"), "someone's file");
  }
}

}  // namespace

// A lock that the file-size limit (ulimit -f) cuts short fails as on a full disk, and an output
// name longer than its folder takes is named as such; neither leaves anything behind. The
// longest name that the folder takes still gets its lock.
TEST_F(LockTest, ALockThatCannotBeWrittenLeavesNothingBehind) {
  const std::set<std::string> before = Listing();
  const std::string longest(255, 'n');
  struct Case {
    const char* name;
    std::string out;
    std::uint64_t fileSizeLimit;
    std::string err;
    bool posixOnly;
  } cases[] = {
      {"a file-size limit", "lock", 64 << 10,
       "matelock-seal: cannot write lock: File too large; raise the file-size limit (ulimit -f) "
       "above the lock's size\n",
       true},
      // On POSIX systems the look for the program under OUT's name meets the name first; on
      // Windows the temporary file's making does, and its failure comes with the advice.
      {"a name too long", longest + "n", 0,
       "matelock-seal: cannot write " + longest + "n: " + std::string(texts::kNameTooLong) +
           (support::kPosix ? "" : "; choose a folder you can write to") + "\n",
       false},
  };
  for (const Case& c : cases) {
    if (c.posixOnly && !support::kPosix) continue;
    SCOPED_TRACE(c.name);
    RunResult r =
        Run(MATELOCK_SEAL_PATH, {.args = {"--lock", program_, "--output", c.out, "mate.pgn", "x"},
                                 .fileSizeLimit = c.fileSizeLimit});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ReadFile(dir_ / program_), original_);
  }
  RunResult r = Seal({"--lock", program_, "--output", longest, "mate.pgn", "x"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::set<std::string> after = before;
  after.insert(longest);
  EXPECT_EQ(Listing(), after);
}
