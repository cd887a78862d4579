/*
 * Pins the list of file names to try for an engine path, as engine::ExecutableCandidates builds it
 * from the path and a PATHEXT value. Both tests walk a table and compare whole lists, so the order
 * of the candidates counts as much as their spelling. PATHEXT is handed over as an argument, so no
 * row has to change the environment.
 */
#include "engine/lookup.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// The bare path leads the list only when its last component has a dot: "C:engine.x" does,
// "dir.d/engine" does not, since its dot is in the directory. Each entry is then appended in lower
// case, with a dot put before it if it has none, so ";;.Com;;bat;" adds ".com" and ".bat".
TEST(ExecutableCandidatesTest, BarePathIfExtendedThenEachExtension) {
  struct Case {
    const char* path;
    // An unset and an empty value both give the four default extensions, but ";;" is a value
    // without entries and adds none.
    std::optional<std::string> pathext;
    Strings candidates;
  } cases[] = {
      {".\\stockfish.exe",
       std::nullopt,
       {".\\stockfish.exe", ".\\stockfish.exe.com", ".\\stockfish.exe.exe", ".\\stockfish.exe.bat",
        ".\\stockfish.exe.cmd"}},
      {".\\stockfish.exe",
       "",
       {".\\stockfish.exe", ".\\stockfish.exe.com", ".\\stockfish.exe.exe", ".\\stockfish.exe.bat",
        ".\\stockfish.exe.cmd"}},
      {".\\stockfish.exe",
       ".EXE;.BAT",
       {".\\stockfish.exe", ".\\stockfish.exe.exe", ".\\stockfish.exe.bat"}},
      {".\\stockfish.exe", "exe", {".\\stockfish.exe", ".\\stockfish.exe.exe"}},
      {".\\stockfish.exe",
       ";;.Com;;bat;",
       {".\\stockfish.exe", ".\\stockfish.exe.com", ".\\stockfish.exe.bat"}},
      {".\\stockfish.exe", ";;", {".\\stockfish.exe"}},
      {"./stockfish", ".exe", {"./stockfish.exe"}},
      {".\\dir.d\\engine", ".exe", {".\\dir.d\\engine.exe"}},
      {"dir.d/engine", ".exe", {"dir.d/engine.exe"}},
      {"a.b:engine", ".exe", {"a.b:engine.exe"}},
      {"C:engine.x", ".exe", {"C:engine.x", "C:engine.x.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " with PATHEXT " << c.pathext.value_or("unset"));
    EXPECT_EQ(engine::ExecutableCandidates(c.path, c.pathext), c.candidates);
  }
}

// An entry with a separator would lead out of the engine's name to another file; it is passed
// over like an empty one, and the entries around it still count, in their order.
TEST(ExecutableCandidatesTest, EntriesWithASeparatorArePassedOver) {
  struct Case {
    const char* pathext;
    Strings candidates;
  } cases[] = {
      {"\\..\\sub\\other.exe", {".\\stockfish.exe"}},
      {"/../sub/other.exe", {".\\stockfish.exe"}},
      {":stream", {".\\stockfish.exe"}},
      {".e\\xe;.e/xe;.ex:e", {".\\stockfish.exe"}},
      {"\\", {".\\stockfish.exe"}},
      {".EXE;\\..\\other.exe;.Bat;C:;.cmd",
       {".\\stockfish.exe", ".\\stockfish.exe.exe", ".\\stockfish.exe.bat",
        ".\\stockfish.exe.cmd"}},
      {"..;.exe", {".\\stockfish.exe", ".\\stockfish.exe..", ".\\stockfish.exe.exe"}},
  };
  // ".." holds no separator, so it is appended like any other entry and gives "stockfish.exe..".
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PATHEXT " << c.pathext);
    EXPECT_EQ(engine::ExecutableCandidates(".\\stockfish.exe", std::string(c.pathext)),
              c.candidates);
  }
}

}  // namespace
