// A stand-in UCI engine for the tests. It is started with no arguments, as the program starts
// its engine, so everything it does is chosen through the environment:
//   FAKE_ENGINE_MODE        normal (default): answers "uci" and "isready", ends at "quit"
//                           silent: answers nothing
//                           asleep: reads nothing and lives on, as an engine still starting
//                           stubborn: answers nothing and lives on after its input ends
//                           lingering: answers "uci" and "isready", lives on after "quit"
//                           and after its input ends
//                           exit: ends at once
//                           deaf: closes its input, then ends
//                           closed-input: closes its input, makes fake.closed, lives on
//                           mute: closes its output, then reads its input to the end
//                           uci-then-exit: ends right after its "uci" answer
//                           ready-then-exit: ends right after its "isready" answer
//                           flood: answers "uci" with output that never stops and no "uciok"
//                           flood-id: the same with id and option lines, each of a new name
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
// At the end of its input it writes "bye" LF. It ends itself after a minute whatever happens.
// The system's part is in fake_engine_posix.cpp and fake_engine_win.cpp.
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "fake_engine_system.h"

namespace {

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
  const std::string mode = Env("FAKE_ENGINE_MODE", "normal");
  const std::string detach = Env("FAKE_ENGINE_DETACH", "");
  const std::string uciReply =
      Env("FAKE_ENGINE_UCI_REPLY", "id name Fake Engine\nid author Matelock Tests\nuciok\n");
  const std::string firstUciReply = Env("FAKE_ENGINE_FIRST_UCI_REPLY", uciReply.c_str());
  const std::string readyReply = Env("FAKE_ENGINE_READY_REPLY", "readyok\n");
  const long longLine = std::strtol(Env("FAKE_ENGINE_LONG_LINE", "0").c_str(), nullptr, 10);
  const bool drip = std::getenv("FAKE_ENGINE_DRIP") != nullptr;

  if (mode == "exit") return 0;
  // Closed before the end, so that no write can reach it once its output has ended: at the
  // end the system may release the two pipes in either order.
  if (mode == "deaf") {
    fake::CloseInput();
    return 0;
  }
  if (mode == "closed-input") {
    fake::CloseInput();
    WriteFileAtomically("fake.closed", "");
    fake::EndAfterAMinute();
    fake::WaitToBeKilled();
  }
  if (mode == "asleep") {
    fake::EndAfterAMinute();
    fake::WaitToBeKilled();
  }
  if (mode == "mute") fake::CloseOutput();
  // Whatever goes wrong in a test, no fake outlives it by long.
  fake::EndAfterAMinute();
  if (!detach.empty() && !copy && !fake::Detach()) {
    if (detach == "exit") return 0;
    fake::WaitToBeKilled();
  }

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
      if (mode == "silent" || mode == "stubborn" || mode == "mute") continue;
      if (line == "uci") {
        if (const char* game = std::getenv("FAKE_ENGINE_GAME"); game != nullptr) {
          fake::RemoveFile("0001.pgn");
          fake::AppendToFile("0001.pgn", game);
        }
        if (longLine > 0) fake::WriteOutput(std::string(longLine, 'x') + "\n");
        if (mode == "flood") {
          while (fake::WriteOutput("info string flooding the reply pipe\n")) {
          }
          return 0;
        }
        if (mode == "flood-id") {
          for (unsigned long serial = 0;; ++serial) {
            const std::string name = std::to_string(serial);
            if (!fake::WriteOutput("id key" + name + " value " + name + "\noption name Option" +
                                   name + " type spin default 1 min 0 max " + name + "\n"))
              return 0;
          }
        }
        Answer(answeredUci ? uciReply : firstUciReply, drip);
        answeredUci = true;
        if (mode == "uci-then-exit") return 0;
      } else if (line == "isready") {
        Answer(readyReply, drip);
        if (mode == "ready-then-exit") return 0;
      } else if (line == "quit" && detach.empty() && mode != "lingering") {
        return 0;
      }
    }
  }
  if (!detach.empty()) {
    if (std::string end = fake::StartedProcessEnd(); !end.empty()) {
      WriteFileAtomically("fake.exit", end);
    }
  }
  WriteFileAtomically("fake.eof", "");
  if (mode == "stubborn" || mode == "lingering") fake::WaitToBeKilled();
  fake::WriteOutput("bye\n");
  return 0;
}
