// What the engine's reply lines mean, and the texts of the engine control's own errors.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One "option" line's description of an engine setting.
struct EngineOption {
  std::string type;  // check, spin, combo, button or string
  std::string defaultValue;
  std::string min;
  std::string max;
  std::vector<std::string> vars;  // the choices of a combo
};

// Key and value of an identification line: one that begins with "id" and has at least three
// blank-separated words; the value is the words after the key joined by single blanks.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> ParseIdLine(std::string_view line);

// Name and description of an option line: first word "option", a name, and a known type.
[[nodiscard]] std::optional<std::pair<std::string, EngineOption>> ParseOptionLine(
    std::string_view line);

// The error for an engine that ended before it gave the answer that `command` awaits.
[[nodiscard]] std::string EndedError(std::string_view command);

// The error for an awaited `word` that did not come within `deadline`.
[[nodiscard]] std::string NoReplyError(std::string_view word, std::chrono::milliseconds deadline);

}  // namespace engine
