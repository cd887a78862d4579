// A stand-in UCI engine for the tests. It is started with no arguments, as the program starts
// its engine, so everything it does is chosen through the environment:
//   FAKE_ENGINE_MODE        normal (default): answers "uci" and "isready", ends at "quit"
//                           silent: answers nothing
//                           exit: ends at once
//                           flood: answers "uci" with output that never stops and no "uciok"
//   FAKE_ENGINE_UCI_REPLY   the exact bytes that answer "uci" (default: two id lines, "uciok")
//   FAKE_ENGINE_READY_REPLY the exact bytes that answer "isready" (default: "readyok" LF)
//   FAKE_ENGINE_LONG_LINE   a count: a line of that many bytes and its LF goes before the
//                           "uci" answer
//   FAKE_ENGINE_DRIP        when set, answers go out one byte per write
//   FAKE_ENGINE_DETACH      pause or exit: a forked copy does the engine's work, reads on after
//                           "quit" until its input ends, while the started process waits for a
//                           signal (pause) or ends at once (exit); this lets a test see what
//                           reached the engine after the started process was killed
// It leaves its record in the working directory:
//   fake.start  lines pid=, argc=, argv0=, stderr= (null or other), fds= (open descriptors
//               from 3 up, blank-separated), written before anything else happens
//   fake.log    every byte received, in order
//   fake.reads  the byte count of each read, one a line
//   fake.eof    made once its input has ended
// At the end of its input it writes "bye" LF. It ends itself after a minute whatever happens.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void AppendToFile(const char* name, std::string_view bytes) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, bytes);
  ::close(fd);
}

// Written whole under another name and renamed, so a test never reads half of it.
void WriteFileAtomically(const char* name, std::string_view bytes) {
  std::string temporary = std::string(name) + ".tmp";
  ::unlink(temporary.c_str());
  AppendToFile(temporary.c_str(), bytes);
  ::rename(temporary.c_str(), name);
}

std::string StartRecord(int argc, char** argv) {
  std::string fds;
  for (int fd = 3; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) fds += (fds.empty() ? "" : " ") + std::to_string(fd);
  }
  struct stat err;
  struct stat null;
  bool stderrIsNull = ::fstat(STDERR_FILENO, &err) == 0 && ::stat("/dev/null", &null) == 0 &&
                      S_ISCHR(err.st_mode) && err.st_rdev == null.st_rdev;
  return "pid=" + std::to_string(::getpid()) + "\nargc=" + std::to_string(argc) +
         "\nargv0=" + (argc > 0 ? argv[0] : "") + "\nstderr=" + (stderrIsNull ? "null" : "other") +
         "\nfds=" + fds + "\n";
}

void Answer(std::string_view bytes, bool drip) {
  if (!drip) {
    WriteAll(STDOUT_FILENO, bytes);
    return;
  }
  for (char c : bytes) {
    if (!WriteAll(STDOUT_FILENO, std::string_view(&c, 1))) return;
    ::usleep(1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  WriteFileAtomically("fake.start", StartRecord(argc, argv));
  ::unlink("fake.log");
  ::unlink("fake.reads");
  ::unlink("fake.eof");
  const std::string mode = Env("FAKE_ENGINE_MODE", "normal");
  const std::string detach = Env("FAKE_ENGINE_DETACH", "");
  const std::string uciReply =
      Env("FAKE_ENGINE_UCI_REPLY", "id name Fake Engine\nid author Matelock Tests\nuciok\n");
  const std::string readyReply = Env("FAKE_ENGINE_READY_REPLY", "readyok\n");
  const long longLine = std::strtol(Env("FAKE_ENGINE_LONG_LINE", "0").c_str(), nullptr, 10);
  const bool drip = std::getenv("FAKE_ENGINE_DRIP") != nullptr;

  if (mode == "exit") return 0;
  // Whatever goes wrong in a test, no fake outlives it by long.
  ::alarm(60);
  if (!detach.empty() && ::fork() != 0) {
    if (detach == "exit") return 0;
    for (;;) ::pause();
  }
  ::alarm(60);  // a forked copy does not inherit the alarm

  std::string pending;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view got(buffer, static_cast<std::size_t>(n));
    AppendToFile("fake.log", got);
    AppendToFile("fake.reads", std::to_string(n) + "\n");
    pending += got;
    for (std::size_t lineFeed; (lineFeed = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, lineFeed);
      pending.erase(0, lineFeed + 1);
      if (mode == "silent") continue;
      if (line == "uci") {
        if (longLine > 0) WriteAll(STDOUT_FILENO, std::string(longLine, 'x') + "\n");
        if (mode == "flood") {
          while (WriteAll(STDOUT_FILENO, "info string flooding the reply pipe\n")) {
          }
          return 0;
        }
        Answer(uciReply, drip);
      } else if (line == "isready") {
        Answer(readyReply, drip);
      } else if (line == "quit" && detach.empty()) {
        return 0;
      }
    }
  }
  WriteFileAtomically("fake.eof", "");
  WriteAll(STDOUT_FILENO, "bye\n");
  return 0;
}
