// matelock-check's report on a game, made whole for whoever shows it: the final position, the
// verdict and its reason, matelock's lines on a checkmate, the lines on a lock, and the notes.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "explain/read_error.h"
#include "reveal/lock.h"
#include "reveal/release.h"
#include "reveal/report.h"

namespace judge {

struct CheckOptions {
  bool figurines = false;  // the board's pieces as chess figurines instead of letters
  // How a deciphered message is shown; as it is by default.
  reveal::ShowMessage showMessage = [](std::string_view message) { return std::string(message); };
};

struct CheckReport {
  // For standard error, before the lines: the reader's notes, then those on the verdict.
  std::string notes;
  // For standard output: the board (White at the bottom), the FEN, the half-moves, matelock's
  // Outcome and Method lines, the reason; on checkmate matelock's last lines with the keyhole's
  // message; where the keyhole is certain, whether the game opens it; then `programLine`. The
  // error: the game's key could not be made.
  std::expected<std::string, std::string> lines;
  // The game ends in checkmate and, where the keyhole can tell for certain, opens it.
  bool found = false;
};

// The report on `game`, read from the file named `file`, its checkmate tried on `keyhole`;
// `programLine` ends it (the lock's ProgramLine, or "" for the message built in).
[[nodiscard]] CheckReport ReportOnGame(const explain::ExplainedGame& game, std::string_view file,
                                       const reveal::Keyhole& keyhole, std::string_view programLine,
                                       const CheckOptions& options);

// The line on the lock `program`, whose slot is `slot`: the release among `releases` that it is,
// its message aside, or that these tools cannot vouch for it. Never more: the message is the
// author's, whatever the program.
[[nodiscard]] std::string ProgramLine(std::string_view program, const reveal::FoundSlot& slot,
                                      std::span<const reveal::Release> releases);

}  // namespace judge
