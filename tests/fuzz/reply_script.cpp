#include "tests/fuzz/reply_script.h"

#include <algorithm>
#include <cstdint>

namespace fuzz {

namespace {

// The operation bytes of reply_script.h; every other byte stands for itself.
enum class Op : std::uint8_t {
  kCut = 0xF0,
  kRun = 0xF1,
  kGrid = 0xF2,
  kEscape = 0xF3,
  kTimeout = 0xF4,
  kEnd = 0xF5,
  kMilliseconds = 0xF6,
  kSeconds = 0xF7,
  kRepeat = 0xF8,
  kCounter = 0xF9,
  kRepeatEnd = 0xFA,
};

// Input bytes played, repeats included: a repeat of an input that writes nothing new stops at
// once, but one that writes a byte now and then could otherwise run long.
constexpr std::size_t kMaxSteps = std::size_t{1} << 20;

class Builder {
 public:
  explicit Builder(std::string_view input) : input_(input) {}

  ReplyScript Build() && {
    Play(0, false, 0);
    std::sort(script_.cuts.begin(), script_.cuts.end());
    script_.cuts.erase(std::unique(script_.cuts.begin(), script_.cuts.end()), script_.cuts.end());
    std::erase_if(script_.cuts,
                  [this](std::size_t at) { return at == 0 || at >= script_.bytes.size(); });
    return std::move(script_);
  }

 private:
  // Plays the input from `at` to its end, or inside a repeat to the repeat's end; returns the
  // position after what it played.
  std::size_t Play(std::size_t at, bool inRepeat, std::size_t counter) {
    while (at < input_.size() && !ended_) {
      if (++steps_ > kMaxSteps) {
        ended_ = true;
        break;
      }
      const auto op = static_cast<Op>(static_cast<std::uint8_t>(input_[at]));
      const std::size_t args = input_.size() - at - 1;
      ++at;
      switch (op) {
        case Op::kCut:
          AddCut(script_.bytes.size());
          break;
        case Op::kRun:
          if (args < 3) return input_.size();
          Append(input_[at], Count(at + 1));
          at += 3;
          break;
        case Op::kGrid:
          if (args < 2) return input_.size();
          grid_ = Count(at);
          nextGridCut_ = script_.bytes.size() + grid_;
          at += 2;
          break;
        case Op::kEscape:
          if (args < 1) return input_.size();
          Append(input_[at], 1);
          at += 1;
          break;
        case Op::kTimeout:
          if (script_.timeouts.size() < kMaxScriptTimeouts)
            script_.timeouts.push_back(script_.bytes.size());
          break;
        case Op::kEnd:
          ended_ = true;
          break;
        case Op::kMilliseconds:
        case Op::kSeconds:
          if (args < 2) return input_.size();
          script_.deadlineMs =
              static_cast<long long>(Count(at) - 1) * (op == Op::kSeconds ? 1000 : 1);
          at += 2;
          break;
        case Op::kRepeat:
          if (args < 1) return input_.size();
          at += 1;
          if (!inRepeat)
            at =
                Repeat(at, static_cast<std::size_t>(static_cast<std::uint8_t>(input_[at - 1])) + 1);
          break;
        case Op::kCounter:
          if (inRepeat)
            for (char digit : std::to_string(counter)) Append(digit, 1);
          break;
        case Op::kRepeatEnd:
          if (inRepeat) {
            closed_ = true;
            return at;
          }
          break;
        default:
          Append(static_cast<char>(op), 1);
          break;
      }
    }
    return input_.size();
  }

  // Plays the body at `body` `times` times, stopping early once a round adds nothing. A body
  // without its FA is played once: a stray F8 must not blow the rest of the input up.
  std::size_t Repeat(std::size_t body, std::size_t times) {
    std::size_t after = input_.size();
    for (std::size_t round = 0; round < times && !ended_; ++round) {
      const std::size_t bytes = script_.bytes.size();
      const std::size_t cuts = script_.cuts.size();
      const std::size_t timeouts = script_.timeouts.size();
      closed_ = false;
      after = Play(body, true, round);
      if (!closed_ || (script_.bytes.size() == bytes && script_.cuts.size() == cuts &&
                       script_.timeouts.size() == timeouts))
        break;
    }
    return after;
  }

  // h*256+l+1 from the two bytes at `at`.
  std::size_t Count(std::size_t at) const {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(input_[at])) * 256 +
           static_cast<std::uint8_t>(input_[at + 1]) + 1;
  }

  void Append(char byte, std::size_t times) {
    if (script_.bytes.size() + times > kMaxScriptBytes) {
      times = kMaxScriptBytes - script_.bytes.size();
      ended_ = true;
    }
    script_.bytes.append(times, byte);
    while (grid_ != 0 && nextGridCut_ <= script_.bytes.size()) {
      if (!AddCut(nextGridCut_)) grid_ = 0;
      nextGridCut_ += grid_;
    }
  }

  bool AddCut(std::size_t at) {
    if (script_.cuts.size() >= kMaxScriptCuts) return false;
    if (script_.cuts.empty() || script_.cuts.back() != at) script_.cuts.push_back(at);
    return true;
  }

  std::string_view input_;
  ReplyScript script_;
  std::size_t grid_ = 0;  // 0: no grid
  std::size_t nextGridCut_ = 0;
  std::size_t steps_ = 0;
  bool ended_ = false;
  bool closed_ = false;  // the last round of a repeat ended at its FA
};

}  // namespace

ReplyScript ParseReplyScript(std::string_view input) { return Builder(input).Build(); }

}  // namespace fuzz
