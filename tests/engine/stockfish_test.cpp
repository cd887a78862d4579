// The handshake against the real engine, where the system has one installed.
#include "engine/engine.h"

#include "engine_dir.h"

namespace {

using StockfishTest = EngineDirTest;

TEST_F(StockfishTest, HandshakeAndShutdown) {
  const std::optional<std::filesystem::path> stockfish = support::InstalledStockfish();
  if (!stockfish) GTEST_SKIP() << "no Stockfish installed for this system";
  support::PlaceProgram(*stockfish, "stockfish.exe");
  auto started = engine::StartEngine(".\\stockfish.exe", std::chrono::seconds(20));
  ASSERT_TRUE(started.has_value()) << started.error();
  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands());
  ASSERT_TRUE(handshake.has_value()) << handshake.error();
  EXPECT_TRUE(started->identification["name"].starts_with("Stockfish"))
      << started->identification["name"];
  ASSERT_TRUE(started->options.contains("Hash"));
  EXPECT_EQ(started->options.at("Hash").type, "spin");
  // The engine may act on "quit" before the kill, so the kill's result is not pinned.
  (void)engine::ShutdownEngine(*started);
}

}  // namespace
