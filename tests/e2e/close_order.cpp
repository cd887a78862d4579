// Preloaded into matelock, notes in the file that CLOSE_ORDER_LOG names, in the order they
// happen, each close of a game file (0001.pgn) and each write of the engine's "quit", so that a
// test sees which came first without any hook in the program. The engine inherits the preload:
// each note starts with the process id, and is one append, so that no two interleave.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using CloseFunction = int (*)(int);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

// Looked up when the library is loaded: a forked child may close descriptors before it starts
// the engine, where looking up a symbol would not be safe.
CloseFunction realClose = nullptr;
WriteFunction realWrite = nullptr;
const char* logPath = nullptr;

[[gnu::constructor]] void LookUp() {
  realClose = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
  realWrite = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  logPath = std::getenv("CLOSE_ORDER_LOG");
}

// The decimal digits of `value` at `out`, whose end it returns; made without allocating, as
// close may run in a forked child.
char* PutNumber(unsigned value, char* out) {
  char digits[12];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// "PID WHAT" and a line feed.
void Note(std::string_view what) {
  if (logPath == nullptr) return;
  char line[64];
  char* end = PutNumber(static_cast<unsigned>(::getpid()), line);
  *end++ = ' ';
  std::memcpy(end, what.data(), what.size());
  end += what.size();
  *end++ = '\n';
  const int fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)realWrite(fd, line, static_cast<std::size_t>(end - line));
  realClose(fd);
}

}  // namespace

extern "C" int close(int fd) {
  char self[32] = "/proc/self/fd/";
  *PutNumber(static_cast<unsigned>(fd), self + 14) = '\0';
  char link[4096];
  const ssize_t n = ::readlink(self, link, sizeof link);
  constexpr std::string_view kGameFile = "/0001.pgn";
  if (n > 0 && std::string_view(link, static_cast<std::size_t>(n)).ends_with(kGameFile))
    Note("close 0001.pgn");
  return realClose(fd);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (std::string_view(static_cast<const char*>(bytes), count) == "quit\n") Note("write quit");
  return realWrite(fd, bytes, count);
}
