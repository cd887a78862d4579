// A collection of games in one stream (a database export, a tournament's file) cut into its
// games, each the bytes that game::ReadGame reads as a game file of its own. The stream is read
// in blocks of any size; memory stays in proportion to the largest game, never the stream.
//
// The cut is decided line by line, a line ending at a line feed; white space (CR included) is
// trimmed for the decision, and a UTF-8 byte-order mark at the start of the stream belongs to the
// first game. A tag line is one whose text starts with "[" and holds `"]`. Move text is a move
// number or a move token as the reader's scanner finds them, outside comments { } and variations
// ( ), which may span lines and end at their closing bracket or at the next tag line. A game
// starts at a tag line once the game before holds move text or has had a result token (a
// forfeit has no moves), and at a line that holds move text once the game before has had a
// result token. Every other line stays with the game it follows, and what stands before the
// first game belongs to it. A line longer than the largest game kept is read no further than
// that: it starts no game, and counts as move text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace game {

// The largest game that GameSplitter keeps by default: as much as a game file may hold, which
// is what a read of a whole file takes.
inline constexpr std::size_t kMaxGameSize = platform::kReadAllLimit;

// A game of a collection, as the splitter yields it.
struct CollectionGame {
  // Its exact bytes; empty when the game is larger than the splitter keeps.
  std::string_view bytes;
  std::uint64_t offset;   // where its bytes start in the stream
  std::uint64_t size;     // how many bytes it has, kept or not
  std::size_t line;       // the 1-based line of its first non-blank line (else of its first line)
  std::size_t firstLine;  // the line its first byte stands on
  // Why its bytes were not kept ("the game is larger than 256 MiB"); none when they were.
  std::optional<std::string> error;
};

// Receives the games of a collection in stream order.
class GameReceiver {
 public:
  virtual ~GameReceiver() = default;
  // A game; its bytes are valid only during the call.
  virtual void Found(const CollectionGame& game) = 0;
};

// Cuts a stream into games as its blocks arrive. The games yielded, put back together (their
// sizes for those not kept), are the stream exactly: nothing lost, nothing twice.
class GameSplitter {
 public:
  // `maxGameSize`: the largest game whose bytes are kept; a larger one is yielded with an error.
  explicit GameSplitter(std::size_t maxGameSize = kMaxGameSize);

  // Takes the next `block` of the stream; every game that it completes goes to `receiver`.
  void Feed(std::string_view block, GameReceiver& receiver);

  // Ends the stream: its last game, if it has a byte, goes to `receiver`.
  void Finish(GameReceiver& receiver);

 private:
  // What the move text of one line holds, from the comment state at its start.
  struct LineText {
    bool moves = false;
    bool result = false;
    char closer = 0;  // the bracket that a comment or variation open at its end waits for
  };

  void TakeLines(GameReceiver& receiver, bool final);
  void TakeLine(std::string_view line, GameReceiver& receiver);
  // With `movesKnown`, whether the line holds moves no longer matters: only a result does.
  [[nodiscard]] LineText ReadLine(std::string_view text, bool movesKnown) const;
  // Yields the game before the line at `lineBegin_`, and starts a new one there.
  void Cut(GameReceiver& receiver);
  void Yield(std::uint64_t end, GameReceiver& receiver);
  // Drops the bytes of a game that has grown beyond the bound, but for its unfinished line.
  void DropIfTooLarge();
  // Takes a line longer than the bound, which no game can hold, into the game being read.
  void TakeOverlongLine();

  std::size_t maxGameSize_;
  std::string buffer_;            // the held bytes: from the game's start, or only its last line
  std::uint64_t bufferBase_ = 0;  // the stream offset of buffer_[0]
  std::size_t lineBegin_ = 0;     // where the line not yet taken starts in buffer_
  std::size_t searchFrom_ = 0;    // where to look for its line feed
  std::size_t lineNumber_ = 1;    // the line that starts at lineBegin_
  bool skippingLine_ = false;     // the line is longer than the bound: its bytes pass unread

  // The game being read.
  std::uint64_t gameOffset_ = 0;
  std::size_t gameFirstLine_ = 1;
  std::size_t gameLine_ = 0;  // its first non-blank line; 0 until there is one
  bool tooLarge_ = false;     // its bytes are no longer held
  bool hasMoves_ = false;
  bool hasResult_ = false;
  char closer_ = 0;  // the bracket that an open comment or variation waits for, or 0
};

}  // namespace game
