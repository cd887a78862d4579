// The handshake against the real engine, where the system has one installed.
#include "engine/engine.h"

#include "tests/support/engine_dir.h"

namespace {

using StockfishTest = EngineDirTest;

TEST_F(StockfishTest, HandshakeAndShutdown) {
  const std::optional<std::filesystem::path> stockfish = support::InstalledStockfish();
  if (!stockfish) GTEST_SKIP() << "no Stockfish installed for this system";
  support::PlaceProgram(*stockfish, "stockfish.exe");
  auto started = engine::StartEngine(".\\stockfish.exe");
  ASSERT_TRUE(started.has_value()) << started.error();
  auto handshake =
      engine::RunCommands(*started, engine::HandshakeCommands(), std::chrono::seconds(20));
  ASSERT_TRUE(handshake.has_value()) << handshake.error();
  ASSERT_TRUE(started->Identification().contains("name"));
  EXPECT_TRUE(started->Identification().at("name").starts_with("Stockfish"))
      << started->Identification().at("name");
  ASSERT_TRUE(started->Options().contains("Hash"));
  EXPECT_EQ(started->Options().at("Hash").type, "spin");
  // The engine may act on "quit" before the kill, so the kill's result is not pinned.
  (void)engine::ShutdownEngine(*started);
}

}  // namespace
