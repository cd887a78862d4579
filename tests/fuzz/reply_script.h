// The engine's output as a fuzz input describes it: the bytes it writes, where its reads end,
// where a read times out, and the waits' deadline. A few input bytes stand for long runs and
// repeated lines, so over-long lines and table floods fit in a short input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Input bytes F0 to FA are operations, every other byte stands for itself:
//   F0         a read ends here
//   F1 c h l   the byte c, h*256+l+1 times
//   F2 h l     from here on a read ends at least every h*256+l+1 bytes
//   F3 c       the byte c itself (for writing F0 to FA)
//   F4         a read here reports that the deadline passed
//   F5         the output ends here; the rest of the input is not read
//   F6 h l     the deadline is h*256+l milliseconds (1 second unless set)
//   F7 h l     the deadline is h*256+l seconds
//   F8 n       what follows, up to FA, n+1 times; an F8 inside a repeat, or without its FA,
//              repeats nothing
//   F9         inside a repeat, the round's number from 0 in decimal
// An operation cut short by the end of the input does nothing. The output stops growing at
// kMaxScriptBytes and at a budget of work, as if it ended there.
struct ReplyScript {
  std::string bytes;                  // all the engine writes, in order
  std::vector<std::size_t> cuts;      // where a read must end, ascending, within (0, size)
  std::vector<std::size_t> timeouts;  // where a read reports the deadline, ascending, repeatable
  long long deadlineMs = 1000;
};

// Room for an over-long line in each wait and a third line that runs past both, and for floods
// of short lines; more only makes runs slower.
inline constexpr std::size_t kMaxScriptBytes = 3 * 65536;
// A reader may rescan what it holds of a line at every read: a bound on the cuts keeps a 64 KiB
// line in tiny reads cheap.
inline constexpr std::size_t kMaxScriptCuts = 4096;
inline constexpr std::size_t kMaxScriptTimeouts = 64;

[[nodiscard]] ReplyScript ParseReplyScript(std::string_view input);

}  // namespace fuzz
