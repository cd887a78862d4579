#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/notation.h"
#include "game/record.h"
#include "tests/game/record_texts.h"

namespace {

using game::ApplyMove;
using game::EndMethod;
using game::GameRecord;
using record_texts::CommentTable;
using record_texts::CommentTexts;
using record_texts::MoveTexts;

GameRecord RecordOn(const std::string& fen) {
  auto pos = chess::Position::FromFen(fen);
  EXPECT_TRUE(pos) << fen << ": " << pos.error();
  return GameRecord(pos ? *pos : chess::Position());
}

// Applies moves written as MoveText ("e2e4", "e7e8q"), read by the product's own parser; the
// first that fails stops the test.
void Play(GameRecord& record, const std::vector<std::string>& moves) {
  for (const std::string& text : moves) {
    const std::optional<chess::Move> candidate = chess::ParseMoveText(text);
    ASSERT_TRUE(candidate) << text << ": not a move text";
    auto applied = ApplyMove(record, *candidate);
    ASSERT_TRUE(applied) << text << ": " << applied.error();
  }
}

// Four knight moves that bring the start position back, for the repetition tests.
const std::vector<std::string> kKnightShuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};

TEST(GameRecordTest, NewRecordIsOpenAndUnjudged) {
  // Even a mated start position is not judged until EvaluateStatus runs.
  GameRecord record = RecordOn("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(game::ReplayPositions(record).size(), 1u);
  EXPECT_TRUE(record.Moves().empty());
  EXPECT_TRUE(record.Comments(0).empty());
  EXPECT_TRUE(record.TagPairs().empty());
  EXPECT_EQ(record.Outcome(), "*");
  EXPECT_EQ(record.Method(), EndMethod::NoMethod);
  EXPECT_FALSE(record.DrawsSuppressed());
  game::EvaluateStatus(record);
  EXPECT_EQ(record.Method(), EndMethod::Checkmate);
  EXPECT_EQ(record.Outcome(), "1-0");
}

TEST(ApplyMoveTest, FoolsMateEndsTheGame) {
  GameRecord record;
  Play(record, {"f2f3", "e7e5", "g2g4"});
  EXPECT_EQ(record.Method(), EndMethod::NoMethod);
  Play(record, {"d8h4"});
  EXPECT_EQ(record.Method(), EndMethod::Checkmate);
  EXPECT_EQ(record.Outcome(), "0-1");
  EXPECT_EQ(game::ReplayPositions(record).size(), 5u);
  EXPECT_EQ(CommentTexts(record), CommentTable(4));

  auto after = ApplyMove(record, chess::Move::Make(chess::Square::E1, chess::Square::F2));
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error(), "chess: invalid move e1f2");
  EXPECT_EQ(record.Moves().size(), 4u);
  EXPECT_EQ(game::ReplayPositions(record).size(), 5u);
}

// Side to move, castling, en passant square, clocks and move number, after each move of a line
// with a two-square advance, an en passant capture, a capture, quiet moves, castling and a rook
// leaving its home square.
TEST(ApplyMoveTest, KeepsThePositionsFieldsAfterEachMove) {
  struct Case {
    const char* move;
    const char* fen;
  } cases[] = {
      {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"g8f6", "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2"},
      {"e4e5", "rnbqkb1r/pppppppp/5n2/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2"},
      {"d7d5", "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"},
      {"e5d6", "rnbqkb1r/ppp1pppp/3P1n2/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
      {"e7d6", "rnbqkb1r/ppp2ppp/3p1n2/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 4"},
      {"g1f3", "rnbqkb1r/ppp2ppp/3p1n2/8/8/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 4"},
      {"f8e7", "rnbqk2r/ppp1bppp/3p1n2/8/8/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 5"},
      {"f1e2", "rnbqk2r/ppp1bppp/3p1n2/8/8/5N2/PPPPBPPP/RNBQK2R b KQkq - 3 5"},
      {"e8g8", "rnbq1rk1/ppp1bppp/3p1n2/8/8/5N2/PPPPBPPP/RNBQK2R w KQ - 4 6"},
      {"h1g1", "rnbq1rk1/ppp1bppp/3p1n2/8/8/5N2/PPPPBPPP/RNBQK1R1 b Q - 5 6"},
  };
  GameRecord record;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_NO_FATAL_FAILURE(Play(record, {c.move}));
    EXPECT_EQ(record.CurrentPosition().Fen(), c.fen);
  }
}

TEST(ApplyMoveTest, PromotionNeedsItsPiece) {
  const std::string fen = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
  GameRecord bare = RecordOn(fen);
  auto plain = ApplyMove(bare, chess::Move::Make(chess::Square::E7, chess::Square::E8));
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), "chess: invalid move e7e8");
  EXPECT_TRUE(bare.Moves().empty());
  EXPECT_EQ(game::ReplayPositions(bare).size(), 1u);

  for (chess::PieceType piece : {chess::PieceType::Queen, chess::PieceType::Rook,
                                 chess::PieceType::Bishop, chess::PieceType::Knight}) {
    GameRecord record = RecordOn(fen);
    auto promoted = ApplyMove(record, chess::Move::Make(chess::Square::E7, chess::Square::E8,
                                                        chess::MoveKind::Promotion, piece));
    ASSERT_TRUE(promoted) << promoted.error();
    EXPECT_EQ(record.Moves().back().Promotion(), piece);
    EXPECT_EQ(record.CurrentPosition().PieceOn(chess::Square::E8),
              chess::MakePiece(chess::Color::White, piece));
  }
}

TEST(ApplyMoveTest, StoresTheLegalMoveNotTheCandidate) {
  // Candidates carry no kind; the record holds the castling and en passant moves as generated.
  GameRecord castle = RecordOn("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Play(castle, {"e1g1", "e8c8"});
  EXPECT_EQ(MoveTexts(castle), (std::vector<std::string>{"e1g1", "e8c8"}));
  EXPECT_EQ(castle.Moves()[0].Kind(), chess::MoveKind::Castling);
  EXPECT_EQ(castle.Moves()[1].Kind(), chess::MoveKind::Castling);
  EXPECT_EQ(castle.CurrentPosition().Fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");

  GameRecord enPassant = RecordOn("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  Play(enPassant, {"d7d5", "e5d6"});
  EXPECT_EQ(chess::MoveText(enPassant.Moves()[1]), "e5d6");
  EXPECT_EQ(enPassant.Moves()[1].Kind(), chess::MoveKind::EnPassant);
  EXPECT_EQ(enPassant.CurrentPosition().PieceOn(chess::Square::D5), chess::Piece::None);
}

TEST(EvaluateStatusTest, JudgesStartPositions) {
  struct Case {
    const char* name;
    const char* fen;
    EndMethod method;
    const char* outcome;
  } cases[] = {
      {"black mated", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", EndMethod::Checkmate, "1-0"},
      {"white mated", "8/8/8/8/8/1k6/1q6/K7 w - - 0 1", EndMethod::Checkmate, "0-1"},
      {"stalemate", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", EndMethod::Stalemate, "1/2-1/2"},
      {"open", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"king against king", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", EndMethod::InsufficientMaterial,
       "1/2-1/2"},
      {"one bishop", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", EndMethod::InsufficientMaterial, "1/2-1/2"},
      {"one knight", "4k3/8/8/8/8/8/8/1n2K3 w - - 0 1", EndMethod::InsufficientMaterial, "1/2-1/2"},
      // b1, d3 and f5 are light squares, of both colours of piece.
      {"bishops on light squares", "4k3/8/8/5b2/8/3B4/8/1B2K3 w - - 0 1",
       EndMethod::InsufficientMaterial, "1/2-1/2"},
      {"bishops on both colours", "4k3/8/8/8/8/8/8/1BB1K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"two knights", "4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"knight and bishop", "4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"a rook", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1", EndMethod::NoMethod, "*"},
      {"clock 149", "4k3/8/8/8/8/8/4P3/4K3 w - - 149 80", EndMethod::NoMethod, "*"},
      {"clock 150", "4k3/8/8/8/8/8/4P3/4K3 w - - 150 80", EndMethod::SeventyFiveMoveRule,
       "1/2-1/2"},
      // Both draws hold; the material test comes last.
      {"clock 150, bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 150 80", EndMethod::InsufficientMaterial,
       "1/2-1/2"},
      // Mate wins over the clock.
      {"clock 150, mated", "k7/1Q6/1K6/8/8/8/8/8 b - - 150 80", EndMethod::Checkmate, "1-0"},
  };
  for (const Case& c : cases) {
    GameRecord record = RecordOn(c.fen);
    game::EvaluateStatus(record);
    EXPECT_EQ(record.Method(), c.method) << c.name;
    EXPECT_EQ(record.Outcome(), c.outcome) << c.name;

    GameRecord suppressed = RecordOn(c.fen);
    suppressed.SuppressDraws(true);
    game::EvaluateStatus(suppressed);
    const bool automatic = c.method != EndMethod::Checkmate && c.method != EndMethod::Stalemate;
    EXPECT_EQ(suppressed.Method(), automatic ? EndMethod::NoMethod : c.method) << c.name;
  }
}

TEST(EvaluateStatusTest, AutomaticDrawIsFinalButMateIsNot) {
  // Clock 150 draws at once; a later 150th move would not draw again, but mate still counts.
  GameRecord record = RecordOn("6k1/8/6K1/8/8/8/8/R7 w - - 150 90");
  game::EvaluateStatus(record);
  EXPECT_EQ(record.Method(), EndMethod::SeventyFiveMoveRule);
  Play(record, {"a1b1"});
  EXPECT_EQ(record.Method(), EndMethod::SeventyFiveMoveRule);
  Play(record, {"g8h8", "b1b8"});
  EXPECT_EQ(record.Method(), EndMethod::Checkmate);
  EXPECT_EQ(record.Outcome(), "1-0");
}

TEST(EvaluateStatusTest, FivefoldRepetition) {
  // The start position comes back a fifth time with the sixteenth move, not before.
  GameRecord record;
  for (int i = 0; i < 4; ++i) Play(record, kKnightShuffle);
  EXPECT_EQ(record.Method(), EndMethod::FivefoldRepetition);
  EXPECT_EQ(record.Outcome(), "1/2-1/2");
  GameRecord fifteen;
  for (int i = 0; i < 3; ++i) Play(fifteen, kKnightShuffle);
  Play(fifteen, {"g1f3", "g8f6", "f3g1"});
  EXPECT_EQ(fifteen.Method(), EndMethod::NoMethod);

  // The position right after a pawn move counts too (the scan must not stop short of it);
  // a one-square advance leaves no en passant square to tell it apart.
  GameRecord afterPawn;
  Play(afterPawn, {"e2e3"});
  for (int i = 0; i < 4; ++i) Play(afterPawn, {"g8f6", "g1f3", "f6g8", "f3g1"});
  EXPECT_EQ(afterPawn.Method(), EndMethod::FivefoldRepetition);

  GameRecord suppressed;
  suppressed.SuppressDraws(true);
  for (int i = 0; i < 4; ++i) Play(suppressed, kKnightShuffle);
  EXPECT_EQ(suppressed.Method(), EndMethod::NoMethod);
}

// Every move has its comment list, a copy of a record goes its own way, and the replayed
// positions are those the moves were played through.
TEST(GameRecordTest, CommentTableAndPositionsFollowTheMoves) {
  GameRecord record;
  record.SuppressDraws(true);
  Play(record, {"g1f3", "g8f6"});
  GameRecord copy = record;
  Play(record, {"f3g1"});
  EXPECT_EQ(CommentTexts(record).size(), 3u);
  Play(record, {"f6g8", "e2e4"});
  const std::vector<chess::Position> positions = game::ReplayPositions(record);
  ASSERT_EQ(positions.size(), 6u);
  chess::Position replayed;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(positions[i].Fen(), replayed.Fen()) << i;
    if (i < record.Moves().size()) replayed.Play(record.Moves()[i]);
  }
  EXPECT_EQ(positions.back().Fen(), record.CurrentPosition().Fen());
  EXPECT_EQ(CommentTexts(record), CommentTable(5));
  const std::vector<chess::Position> copied = game::ReplayPositions(copy);
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[2].Fen(), positions[2].Fen());

  record.AddComment("a");
  Play(record, {"e7e5"});
  Play(record, {"d2d4"});
  record.AddComment("b");
  record.AddComment("");
  copy.AddComment("c");
  EXPECT_EQ(CommentTexts(record), (CommentTable{{}, {}, {}, {}, {"a"}, {}, {"b", ""}}));
  EXPECT_EQ(CommentTexts(copy), (CommentTable{{}, {"c"}}));
  EXPECT_EQ(game::ReplayPositions(record).size(), 8u);

  GameRecord fresh;
  fresh.AddComment("before any move");
  Play(fresh, {"e2e4"});
  EXPECT_EQ(CommentTexts(fresh), CommentTable(1));
}

// A repetition test sees every position, also those made while draws were suppressed.
TEST(EvaluateStatusTest, FivefoldCountsEveryPositionPlayed) {
  GameRecord record;
  record.SuppressDraws(true);
  for (int i = 0; i < 3; ++i) Play(record, kKnightShuffle);
  Play(record, {"g1f3", "g8f6", "f3g1"});
  EXPECT_EQ(record.Method(), EndMethod::NoMethod);
  record.SuppressDraws(false);
  Play(record, {"f6g8"});
  EXPECT_EQ(record.Method(), EndMethod::FivefoldRepetition);
  EXPECT_EQ(record.Outcome(), "1/2-1/2");
}

}  // namespace
