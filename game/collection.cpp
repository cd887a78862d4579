#include "game/collection.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/scan.h"
#include "text/text.h"
#include "text/utf8.h"

namespace game {

namespace {

// What a byte of a line's move text tells the splitter: that it opens a comment or a variation,
// or that a result token may hold it.
enum class SegmentByte : std::uint8_t { Other, Opens, ResultMark };
constexpr std::array<SegmentByte, 256> kSegmentBytes = [] {
  std::array<SegmentByte, 256> table{};
  table['{'] = table['('] = SegmentByte::Opens;
  table['*'] = table['-'] = SegmentByte::ResultMark;
  return table;
}();

// Whether a segment of a line, outside comments and variations, holds move text and a result,
// as the reader's own scanner cuts it.
class SegmentTokens final : public TokenVisitor {
 public:
  bool Found(const Token& token) override {
    switch (token.kind) {
      case TokenKind::MoveNumber:
      case TokenKind::Move:
        moves = true;
        break;
      case TokenKind::Result:
        result = true;
        break;
      case TokenKind::Comment:
      case TokenKind::Variation:
        break;  // the segments hold no brackets that open them
    }
    return !(moves && result);  // nothing more to learn
  }
  bool moves = false;
  bool result = false;
};

}  // namespace

GameSplitter::GameSplitter(std::size_t maxGameSize) : maxGameSize_(maxGameSize) {}

void GameSplitter::Feed(std::string_view block, GameReceiver& receiver) {
  if (skippingLine_) {
    const std::size_t lineFeed = block.find('\n');
    const std::size_t skipped = lineFeed == std::string_view::npos ? block.size() : lineFeed + 1;
    bufferBase_ += skipped;
    block.remove_prefix(skipped);
    if (lineFeed == std::string_view::npos) return;
    skippingLine_ = false;
    ++lineNumber_;
  }
  // The games yielded since the last block are no longer held.
  const std::size_t done =
      tooLarge_ ? lineBegin_ : static_cast<std::size_t>(gameOffset_ - bufferBase_);
  if (done > 0) {
    buffer_.erase(0, done);
    bufferBase_ += done;
    lineBegin_ -= done;
    searchFrom_ -= done;
  }
  buffer_.append(block);
  TakeLines(receiver, false);
  DropIfTooLarge();
}

void GameSplitter::Finish(GameReceiver& receiver) {
  if (skippingLine_) {
    skippingLine_ = false;
  } else {
    TakeLines(receiver, true);
  }
  const std::uint64_t end = bufferBase_ + buffer_.size();
  if (end > gameOffset_) Yield(end, receiver);
  gameOffset_ = end;
}

void GameSplitter::TakeLines(GameReceiver& receiver, bool final) {
  for (;;) {
    std::size_t end = buffer_.find('\n', searchFrom_);
    if (end == std::string::npos) {
      searchFrom_ = buffer_.size();
      if (!final || lineBegin_ == buffer_.size()) return;
      end = buffer_.size();  // the last line, without a line feed
    }
    TakeLine(std::string_view(buffer_).substr(lineBegin_, end - lineBegin_), receiver);
    lineBegin_ = searchFrom_ = std::min(end + 1, buffer_.size());
    ++lineNumber_;
  }
}

void GameSplitter::TakeLine(std::string_view line, GameReceiver& receiver) {
  // Judged as a line that arrives in pieces is, whatever the blocks.
  if (line.size() > maxGameSize_) return TakeOverlongLine();
  if (bufferBase_ + lineBegin_ == 0 && line.starts_with(text::kByteOrderMark))
    line.remove_prefix(text::kByteOrderMark.size());
  const std::string_view text = text::TrimSpace(line);
  if (text.empty()) return;
  if (text.front() == '[' && text.find("\"]") != std::string_view::npos) {
    closer_ = 0;  // a tag line ends a comment left open: it was never closed
    // A result ends a game without moves too, such as a forfeit: the reader would stop at it.
    if (hasMoves_ || hasResult_) Cut(receiver);
  } else {
    // Once the game has moves, only a result changes what a line means, until one is met.
    const LineText found = ReadLine(text, hasMoves_ && !hasResult_);
    if (found.moves && hasResult_) Cut(receiver);
    hasMoves_ = hasMoves_ || found.moves;
    hasResult_ = hasResult_ || found.result;
    closer_ = found.closer;
  }
  if (gameLine_ == 0) gameLine_ = lineNumber_;
}

GameSplitter::LineText GameSplitter::ReadLine(std::string_view text, bool movesKnown) const {
  LineText found{.closer = closer_};
  // The reader drops a line that starts with "[" from the move text; only a comment that it
  // closes (a wrapped "[%clk 0:01:00] }") counts.
  const bool dropped = text.front() == '[';
  for (;;) {
    if (found.closer != 0) {
      const std::size_t close = text.find(found.closer);
      if (close == std::string_view::npos) return found;
      found.closer = 0;
      text.remove_prefix(close + 1);
    }
    if (dropped) return found;
    // One look at each byte for where the segment ends and whether it could hold a result:
    // every result token holds a "*" or a "-". A segment without either is not scanned when
    // only a result could matter, which spares most of a game's move text its second scan.
    std::size_t open = 0;
    bool resultMark = false;
    for (; open < text.size(); ++open) {
      const SegmentByte kind = kSegmentBytes[static_cast<unsigned char>(text[open])];
      if (kind == SegmentByte::Opens) break;
      resultMark = resultMark || kind == SegmentByte::ResultMark;
    }
    const std::string_view segment = text.substr(0, open);
    if (!(movesKnown || found.moves) || resultMark) {
      SegmentTokens tokens;
      VisitTokens(segment, tokens);
      found.moves = found.moves || tokens.moves;
      found.result = found.result || tokens.result;
    }
    if (open == text.size()) return found;
    found.closer = text[open] == '{' ? '}' : ')';
    text.remove_prefix(open + 1);
  }
}

void GameSplitter::Cut(GameReceiver& receiver) {
  const std::uint64_t at = bufferBase_ + lineBegin_;
  Yield(at, receiver);
  gameOffset_ = at;
  gameFirstLine_ = lineNumber_;
  gameLine_ = 0;
  tooLarge_ = false;
  hasMoves_ = false;
  hasResult_ = false;
}

void GameSplitter::Yield(std::uint64_t end, GameReceiver& receiver) {
  CollectionGame game{.bytes = {},
                      .offset = gameOffset_,
                      .size = end - gameOffset_,
                      .line = gameLine_ != 0 ? gameLine_ : gameFirstLine_,
                      .firstLine = gameFirstLine_,
                      .error = std::nullopt};
  if (tooLarge_ || game.size > maxGameSize_) {
    game.error = "the game is larger than " + text::SizeText(maxGameSize_);
  } else {
    game.bytes = std::string_view(buffer_).substr(
        static_cast<std::size_t>(gameOffset_ - bufferBase_), static_cast<std::size_t>(game.size));
  }
  receiver.Found(game);
}

void GameSplitter::TakeOverlongLine() {
  // It passes unread: it starts no game, and is taken for move text, as no other line runs that
  // long, so that the next tag line starts one.
  tooLarge_ = true;
  hasMoves_ = true;
  if (gameLine_ == 0) gameLine_ = lineNumber_;
}

void GameSplitter::DropIfTooLarge() {
  // The unfinished line may yet start a game of its own, unless it is too long for any.
  const std::size_t unfinished = buffer_.size() - lineBegin_;
  if (bufferBase_ + lineBegin_ - gameOffset_ > maxGameSize_ || unfinished > maxGameSize_)
    tooLarge_ = true;
  if (!tooLarge_) return;
  // Only the unfinished line is needed, to tell where the next game starts.
  buffer_.erase(0, lineBegin_);
  bufferBase_ += lineBegin_;
  searchFrom_ -= lineBegin_;
  lineBegin_ = 0;
  if (unfinished > maxGameSize_) {
    skippingLine_ = true;
    TakeOverlongLine();
    bufferBase_ += buffer_.size();
    buffer_.clear();
    searchFrom_ = 0;
  }
}

}  // namespace game
