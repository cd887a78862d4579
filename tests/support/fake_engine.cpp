// A stand-in UCI engine for the tests. It is started with no arguments, as the program starts
// its engine, so everything it does is chosen through the environment:
//   FAKE_ENGINE_MODE        how it behaves: a name from kModes below, each described there
//                           (default: normal); any other name is an error, on standard error
//                           and in fake.error, and exit status 2, so that a misspelt mode
//                           cannot pass unseen
//   FAKE_ENGINE_GAME        when set, written to 0001.pgn before the "uci" answer
//   FAKE_ENGINE_UCI_REPLY   the exact bytes that answer "uci" (default: two id lines, "uciok")
//   FAKE_ENGINE_FIRST_UCI_REPLY  the exact bytes that answer the first "uci" only (default: as
//                           the others)
//   FAKE_ENGINE_READY_REPLY the exact bytes that answer "isready" (default: "readyok" LF)
//   FAKE_ENGINE_LONG_LINE   a count: a line of that many bytes and its LF goes before the
//                           "uci" answer
//   FAKE_ENGINE_DRIP        when set, answers go out one byte per write
//   FAKE_ENGINE_DETACH      pause or exit: a copy (forked, or on Windows started anew) does the
//                           engine's work, reads on after "quit" until its input ends, while the
//                           started process waits to be killed (pause) or ends at once (exit);
//                           the copy leaves the started process's process group or job, which
//                           lets a test see what reached the engine after the started process
//                           was killed
// It leaves its record in the working directory:
//   fake.start  lines pid=, argc=, argv0=, stderr= (null or other) and, on POSIX systems, fds=
//               (open descriptors from 3 up, blank-separated), written before anything else
//   fake.log    every byte received, in order
//   fake.reads  the byte count of each read, one a line
//   fake.exit   Windows, detached: the started process's exit code, once its copy's input ended
//   fake.eof    made once its input has ended
//   fake.error  the error of an unknown mode; never removed, so that the test's fixture sees it
// At the end of its input it writes "bye" LF. It ends itself after a minute whatever happens.
// The system's part is in fake_engine_posix.cpp and fake_engine_win.cpp.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "fake_engine_system.h"

namespace {

// What a mode does as it starts, before it reads anything.
enum class AtStart : std::uint8_t {
  Nothing,
  End,
  CloseInputAndEnd,
  CloseInputAndLive,  // makes fake.closed, then waits to be killed
  Sleep,              // reads nothing, waits to be killed
  CloseOutput,
};

// What goes out in answer to "uci".
enum class UciAnswer : std::uint8_t {
  Reply,     // the reply of FAKE_ENGINE_UCI_REPLY
  Flood,     // output that never stops, without "uciok"
  FloodIds,  // the same as id and option lines, each of a new name
};

// The answer after which a mode ends.
enum class EndsAfter : std::uint8_t { Never, Uci, Ready };

struct Mode {
  std::string_view name;
  AtStart atStart;
  bool answers;  // to "uci" and "isready"
  UciAnswer uciAnswer;
  EndsAfter endsAfter;
  bool obeysQuit;        // ends at "quit" (unless detached)
  bool livesOnAfterEnd;  // waits to be killed once its input has ended
};

// The modes of FAKE_ENGINE_MODE, each row under the line that tells it. A mode that ends or waits
// to be killed at the start reads nothing: its other traits are never looked at.
constexpr Mode kModes[] = {
    // name, at start, answers, answer to "uci", ends after, obeys "quit", lives on after its input
    // normal: answers "uci" and "isready", ends at "quit"
    {"normal", AtStart::Nothing, true, UciAnswer::Reply, EndsAfter::Never, true, false},
    // silent: answers nothing
    {"silent", AtStart::Nothing, false, UciAnswer::Reply, EndsAfter::Never, false, false},
    // asleep: reads nothing and lives on, as an engine still starting
    {"asleep", AtStart::Sleep, false, UciAnswer::Reply, EndsAfter::Never, false, true},
    // stubborn: answers nothing and lives on after its input ends
    {"stubborn", AtStart::Nothing, false, UciAnswer::Reply, EndsAfter::Never, false, true},
    // lingering: answers "uci" and "isready", lives on after "quit" and after its input ends
    {"lingering", AtStart::Nothing, true, UciAnswer::Reply, EndsAfter::Never, false, true},
    // exit: ends at once
    {"exit", AtStart::End, false, UciAnswer::Reply, EndsAfter::Never, false, false},
    // deaf: closes its input, then ends
    {"deaf", AtStart::CloseInputAndEnd, false, UciAnswer::Reply, EndsAfter::Never, false, false},
    // closed-input: closes its input, makes fake.closed, lives on
    {"closed-input", AtStart::CloseInputAndLive, false, UciAnswer::Reply, EndsAfter::Never, false,
     true},
    // mute: closes its output, then reads its input to the end
    {"mute", AtStart::CloseOutput, false, UciAnswer::Reply, EndsAfter::Never, false, false},
    // uci-then-exit: ends right after its "uci" answer
    {"uci-then-exit", AtStart::Nothing, true, UciAnswer::Reply, EndsAfter::Uci, true, false},
    // ready-then-exit: ends right after its "isready" answer
    {"ready-then-exit", AtStart::Nothing, true, UciAnswer::Reply, EndsAfter::Ready, true, false},
    // flood: answers "uci" with output that never stops and no "uciok"
    {"flood", AtStart::Nothing, true, UciAnswer::Flood, EndsAfter::Never, true, false},
    // flood-id: the same with id and option lines, each of a new name
    {"flood-id", AtStart::Nothing, true, UciAnswer::FloodIds, EndsAfter::Never, true, false},
};

const Mode* FindMode(std::string_view name) {
  for (const Mode& mode : kModes) {
    if (mode.name == name) return &mode;
  }
  return nullptr;
}

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

// Written whole under another name and renamed, so a test never reads half of it.
void WriteFileAtomically(const std::string& name, std::string_view bytes) {
  std::string temporary = name + ".tmp";
  fake::RemoveFile(temporary);
  fake::AppendToFile(temporary, bytes);
  fake::RenameFile(temporary, name);
}

void Answer(std::string_view bytes, bool drip) {
  if (!drip) {
    fake::WriteOutput(bytes);
    return;
  }
  for (char c : bytes) {
    if (!fake::WriteOutput(std::string_view(&c, 1))) return;
    // A pause, so that the reader meets the bytes in reads of their own rather than gathered in
    // the pipe; no test depends on its length.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Writes to the output until a write fails, as the flood modes answer "uci".
void Flood(UciAnswer kind) {
  if (kind == UciAnswer::Flood) {
    while (fake::WriteOutput("info string flooding the reply pipe\n")) {
    }
    return;
  }
  for (unsigned long serial = 0;; ++serial) {
    const std::string name = std::to_string(serial);
    if (!fake::WriteOutput("id key" + name + " value " + name + "\noption name Option" + name +
                           " type spin default 1 min 0 max " + name + "\n"))
      return;
  }
}

// What the environment chooses besides the mode.
struct Settings {
  std::string detach;  // FAKE_ENGINE_DETACH
  std::string uciReply;
  std::string firstUciReply;
  std::string readyReply;
  long longLine = 0;
  bool drip = false;
};

Settings ReadSettings() {
  Settings settings;
  settings.detach = Env("FAKE_ENGINE_DETACH", "");
  settings.uciReply =
      Env("FAKE_ENGINE_UCI_REPLY", "id name Fake Engine\nid author Matelock Tests\nuciok\n");
  settings.firstUciReply = Env("FAKE_ENGINE_FIRST_UCI_REPLY", settings.uciReply.c_str());
  settings.readyReply = Env("FAKE_ENGINE_READY_REPLY", "readyok\n");
  settings.longLine = std::strtol(Env("FAKE_ENGINE_LONG_LINE", "0").c_str(), nullptr, 10);
  settings.drip = std::getenv("FAKE_ENGINE_DRIP") != nullptr;
  return settings;
}

// The engine's life once started: reads its input line by line, logging each read, and answers
// as `mode` says; at the end of its input leaves its record and says "bye". Returns the exit
// status.
int Serve(const Mode& mode, const Settings& settings) {
  std::string pending;
  bool answeredUci = false;
  char buffer[4096];
  for (;;) {
    std::size_t n = fake::ReadInput(buffer);
    if (n == 0) break;
    std::string_view got(buffer, n);
    fake::AppendToFile("fake.log", got);
    fake::AppendToFile("fake.reads", std::to_string(n) + "\n");
    pending += got;
    for (std::size_t lineFeed; (lineFeed = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, lineFeed);
      pending.erase(0, lineFeed + 1);
      if (line == "quit") {
        if (mode.obeysQuit && settings.detach.empty()) return 0;
        continue;
      }
      if (!mode.answers) continue;
      if (line == "uci") {
        if (const char* game = std::getenv("FAKE_ENGINE_GAME"); game != nullptr) {
          fake::RemoveFile("0001.pgn");
          fake::AppendToFile("0001.pgn", game);
        }
        if (settings.longLine > 0) fake::WriteOutput(std::string(settings.longLine, 'x') + "\n");
        if (mode.uciAnswer != UciAnswer::Reply) {
          Flood(mode.uciAnswer);
          return 0;
        }
        Answer(answeredUci ? settings.uciReply : settings.firstUciReply, settings.drip);
        answeredUci = true;
        if (mode.endsAfter == EndsAfter::Uci) return 0;
      } else if (line == "isready") {
        Answer(settings.readyReply, settings.drip);
        if (mode.endsAfter == EndsAfter::Ready) return 0;
      }
    }
  }
  if (!settings.detach.empty()) {
    if (std::string end = fake::StartedProcessEnd(); !end.empty()) {
      WriteFileAtomically("fake.exit", end);
    }
  }
  WriteFileAtomically("fake.eof", "");
  if (mode.livesOnAfterEnd) fake::WaitToBeKilled();
  fake::WriteOutput("bye\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool copy = fake::IsDetachedCopy();
  if (!copy) {
    WriteFileAtomically("fake.start", fake::StartRecord(argc, argv));
    fake::RemoveFile("fake.log");
    fake::RemoveFile("fake.reads");
    fake::RemoveFile("fake.exit");
    fake::RemoveFile("fake.eof");
    fake::RemoveFile("fake.closed");
  }
  const std::string modeName = Env("FAKE_ENGINE_MODE", "normal");
  const Mode* const found = FindMode(modeName);
  if (found == nullptr) {
    const std::string error = "fake engine: unknown FAKE_ENGINE_MODE \"" + modeName + "\"\n";
    std::fputs(error.c_str(), stderr);
    // The program sends its engine's standard error to the null device: the test fixtures look
    // for this record instead.
    WriteFileAtomically("fake.error", error);
    return 2;
  }
  const Mode& mode = *found;
  const Settings settings = ReadSettings();

  switch (mode.atStart) {
    case AtStart::Nothing:
      break;
    case AtStart::End:
      return 0;
    // Closed before the end, so that no write can reach it once its output has ended: at the
    // end the system may release the two pipes in either order.
    case AtStart::CloseInputAndEnd:
      fake::CloseInput();
      return 0;
    case AtStart::CloseInputAndLive:
      fake::CloseInput();
      WriteFileAtomically("fake.closed", "");
      fake::EndAfterAMinute();
      fake::WaitToBeKilled();
    case AtStart::Sleep:
      fake::EndAfterAMinute();
      fake::WaitToBeKilled();
    case AtStart::CloseOutput:
      fake::CloseOutput();
      break;
  }
  // Whatever goes wrong in a test, no fake outlives it by long.
  fake::EndAfterAMinute();
  if (!settings.detach.empty() && !copy && !fake::Detach()) {
    if (settings.detach == "exit") return 0;
    fake::WaitToBeKilled();
  }

  return Serve(mode, settings);
}
