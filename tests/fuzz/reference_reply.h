// A literal model of the waits for the engine's "uciok" and "readyok" and of what the "uci" wait
// records, written apart from engine/ so that the fuzz target can compare the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// One read of the engine's output, as a wait meets it.
struct ReferenceRead {
  enum class Kind : std::uint8_t { Bytes, End, Timeout };
  Kind kind = Kind::Bytes;
  std::string_view bytes;  // some, for kBytes
};

struct ReferenceOption {
  std::string type;
  std::string defaultValue;
  std::string min;
  std::string max;
  std::vector<std::string> vars;

  bool operator==(const ReferenceOption&) const = default;
};

struct ReferenceTables {
  std::map<std::string, std::string> identification;
  std::map<std::string, ReferenceOption> options;

  bool operator==(const ReferenceTables&) const = default;
};

struct ReferenceWait {
  std::expected<void, std::string> result;
  std::size_t reads = 0;  // how many reads the wait made, its last one included
};

// The wait after `command` ("uci" or "isready"), reading reads[first], reads[first + 1] and on;
// past the end of `reads` the output is over. The "uci" wait fills `tables`.
[[nodiscard]] ReferenceWait ReferenceAwait(std::string_view command,
                                           const std::vector<ReferenceRead>& reads,
                                           std::size_t first, long long deadlineMs,
                                           ReferenceTables& tables);

}  // namespace fuzz
