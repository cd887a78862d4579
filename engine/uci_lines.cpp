/*
 * Splits the engine's "id" and "option" lines into keys and values, and words the errors of a
 * failed wait. AwaitReply tries ParseIdLine first, then ParseOptionLine; an empty result from both
 * leaves the line to be compared with the awaited word. The functions keep no state between calls,
 * and values are rebuilt word by word, so a run of blanks inside one becomes a single space.
 */
#include "engine/uci_lines.h"

#include <algorithm>
#include <array>

#include "text/text.h"

namespace engine {

namespace {

void AppendWord(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ParseIdLine(std::string_view line) {
  if (!line.starts_with("id")) return std::nullopt;
  std::vector<std::string_view> words = text::BlankSeparatedWords(line);
  // A key without a value is no record; "id name Foo 16" gives "name" and "Foo 16".
  if (words.size() < 3) return std::nullopt;
  std::string value;
  for (std::size_t i = 2; i < words.size(); ++i) AppendWord(value, words[i]);
  return std::pair{std::string(words[1]), std::move(value)};
}

std::optional<std::pair<std::string, EngineOption>> ParseOptionLine(std::string_view line) {
  std::vector<std::string_view> words = text::BlankSeparatedWords(line);
  if (words.empty() || words[0] != "option") return std::nullopt;
  std::string name;
  EngineOption option;
  // The name may hold blanks and runs up to "type"; after it each keyword starts a field.
  std::string* field = nullptr;
  bool inName = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    // This test comes first so that a name may contain "default", "min" or "var" without starting
    // a field.
    if (inName && word != "type") {
      AppendWord(name, word);
    } else if (word == "name" && option.type.empty()) {
      inName = true;
      field = nullptr;
    } else if (word == "type") {
      inName = false;
      field = &option.type;
    } else if (word == "default") {
      field = &option.defaultValue;
    } else if (word == "min") {
      field = &option.min;
    } else if (word == "max") {
      field = &option.max;
    } else if (word == "var") {
      // Each "var" moves the pointer to its new entry, so no pointer to an earlier one is used
      // after the list grows.
      field = &option.vars.emplace_back();
    } else if (field != nullptr) {
      AppendWord(*field, word);
    }
  }
  constexpr std::array<std::string_view, 5> kKnownTypes = {"check", "spin", "combo", "button",
                                                           "string"};
  // A type of several words fails here too, since they were joined with spaces.
  if (name.empty() || std::ranges::find(kKnownTypes, option.type) == kKnownTypes.end()) {
    return std::nullopt;
  }
  return std::pair{std::move(name), std::move(option)};
}

std::string EndedError(std::string_view command) {
  return "uci: the engine ended before answering \"" + std::string(command) + "\"";
}

std::string NoReplyError(std::string_view word, std::chrono::milliseconds deadline) {
  long long count = deadline.count();
  std::string unit = "millisecond";
  // 30000 reads "30 seconds", 1000 "1 second" and 1500 stays "1500 milliseconds".
  if (count % 1000 == 0) {
    count /= 1000;
    unit = "second";
  }
  if (count != 1) unit += 's';
  return "uci: no \"" + std::string(word) + "\" from the engine within " + std::to_string(count) +
         " " + unit;
}

}  // namespace engine
