#include "engine/uci_lines.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

std::vector<std::string_view> BlankSeparatedWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

void AppendWord(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ParseIdLine(std::string_view line) {
  if (!line.starts_with("id")) return std::nullopt;
  std::vector<std::string_view> words = BlankSeparatedWords(line);
  if (words.size() < 3) return std::nullopt;
  std::string value;
  for (std::size_t i = 2; i < words.size(); ++i) AppendWord(value, words[i]);
  return std::pair{std::string(words[1]), std::move(value)};
}

std::optional<std::pair<std::string, EngineOption>> ParseOptionLine(std::string_view line) {
  std::vector<std::string_view> words = BlankSeparatedWords(line);
  if (words.empty() || words[0] != "option") return std::nullopt;
  std::string name;
  EngineOption option;
  // The name may hold blanks and runs up to "type"; after it each keyword starts a field.
  std::string* field = nullptr;
  bool inName = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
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
      field = &option.vars.emplace_back();
    } else if (field != nullptr) {
      AppendWord(*field, word);
    }
  }
  constexpr std::array<std::string_view, 5> kKnownTypes = {"check", "spin", "combo", "button",
                                                           "string"};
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
  if (count % 1000 == 0) {
    count /= 1000;
    unit = "second";
  }
  if (count != 1) unit += 's';
  return "uci: no \"" + std::string(word) + "\" from the engine within " + std::to_string(count) +
         " " + unit;
}

}  // namespace engine
