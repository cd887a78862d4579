// The handshake against the real engine, where the system has one installed.
#include "engine/engine.h"

#include "engine_dir.h"

namespace {

constexpr const char* kStockfish = "/usr/games/stockfish";

using StockfishTest = EngineDirTest;

TEST_F(StockfishTest, HandshakeAndShutdown) {
  if (!std::filesystem::exists(kStockfish)) GTEST_SKIP() << kStockfish << " is not installed";
  std::filesystem::create_symlink(kStockfish, "stockfish.exe");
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
