/*
 * Works out how a wait for an engine's answer ends, how many reads it uses and what it records,
 * from a prepared list of reads. Bytes are gathered into lines at each LF, however the reads split
 * them. After "uci" a short enough line is offered first to the identification table, then to the
 * option table, and only a line neither takes is compared with the awaited word. The tables belong
 * to the caller and are left alone for any other command.
 */
#include "tests/fuzz/reference_reply.h"

namespace fuzz {

namespace {

constexpr std::size_t kLongestLine = 65536;  // LF included
constexpr std::size_t kLongestRecorded = 1024;
constexpr std::size_t kIdentificationKeys = 16;
constexpr std::size_t kOptionNames = 256;

// Only space and tab part words; any other byte, a CR inside a line included, stays in its word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (!IsBlank(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Runs of blanks shrink to one space, and a `from` at or past the end gives an empty text.
std::string Joined(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < words.size(); ++i) {
    if (i > from) text += ' ';
    text += words[i];
  }
  return text;
}

// The first keys come in; a kept key takes each later value; other keys are dropped.
template <class Value>
void Keep(std::map<std::string, Value>& table, std::size_t keys, const std::string& key,
          const Value& value) {
  // With 16 identification keys kept, a 17th new key is dropped, yet a repeated "name" still
  // replaces its value.
  if (table.contains(key) || table.size() < keys) table[key] = value;
}

bool RecordIdentification(std::string_view line, ReferenceTables& tables) {
  // Looks at the very start of the line, so a leading blank rules it out, whereas RecordOption
  // skips leading blanks.
  if (line.size() < 2 || line[0] != 'i' || line[1] != 'd') return false;
  const std::vector<std::string> words = Words(line);
  // A key without a value isn't recorded. "id name Foo  1.0" stores "Foo 1.0" under "name".
  if (words.size() < 3) return false;
  Keep(tables.identification, kIdentificationKeys, words[1], Joined(words, 2));
  return true;
}

// "option", then keywords each opening a part that takes the words up to the next keyword: the
// name runs to "type" whatever it holds and opens only while no type word has come; each "var"
// opens a choice of its own; words before the first part are dropped.
bool RecordOption(std::string_view line, ReferenceTables& tables) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || words[0] != "option") return false;
  enum class Part : std::uint8_t { Nothing, Name, Type, Default, Min, Max, Var };
  Part part = Part::Nothing;
  // A keyword that comes again adds to the same list: "min 1 min 2" gives "1 2".
  std::vector<std::string> name, type, defaultValue, min, max;
  std::vector<std::vector<std::string>> vars;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Must be tested first, so that keywords inside a name stay in it: "option name Move max type
    // spin max 9" has the name "Move max" and the maximum "9".
    if (part == Part::Name && word != "type") {
      name.push_back(word);
    } else if (word == "name" && type.empty()) {
      part = Part::Name;
    } else if (word == "type") {
      part = Part::Type;
    } else if (word == "default") {
      part = Part::Default;
    } else if (word == "min") {
      part = Part::Min;
    } else if (word == "max") {
      part = Part::Max;
    } else if (word == "var") {
      part = Part::Var;
      // Added on the keyword itself, so back() below always has an element, and a "var" without
      // words yields an empty choice.
      vars.emplace_back();
    } else if (part == Part::Type) {
      type.push_back(word);
    } else if (part == Part::Default) {
      defaultValue.push_back(word);
    } else if (part == Part::Min) {
      min.push_back(word);
    } else if (part == Part::Max) {
      max.push_back(word);
    } else if (part == Part::Var) {
      vars.back().push_back(word);
    }
  }
  const std::string typeText = Joined(type, 0);
  // The whole joined text is compared, so "spin x" is unknown and the option isn't recorded.
  const bool known = typeText == "check" || typeText == "spin" || typeText == "combo" ||
                     typeText == "button" || typeText == "string";
  if (name.empty() || !known) return false;
  ReferenceOption option{.type = typeText,
                         .defaultValue = Joined(defaultValue, 0),
                         .min = Joined(min, 0),
                         .max = Joined(max, 0),
                         .vars = {}};
  for (const std::vector<std::string>& var : vars) option.vars.push_back(Joined(var, 0));
  Keep(tables.options, kOptionNames, Joined(name, 0), option);
  return true;
}

// Whole seconds are written as seconds: 1000 gives "1 second", 5000 "5 seconds" and 1500 "1500
// milliseconds".
std::string DeadlineText(long long ms) {
  const bool seconds = ms % 1000 == 0;
  const long long count = seconds ? ms / 1000 : ms;
  return std::to_string(count) + (seconds ? " second" : " millisecond") + (count == 1 ? "" : "s");
}

}  // namespace

// `deadlineMs` serves only the error's wording; the timeout itself is an entry in `reads`.
ReferenceWait ReferenceAwait(std::string_view command, const std::vector<ReferenceRead>& reads,
                             std::size_t first, long long deadlineMs, ReferenceTables& tables) {
  const bool uci = command == "uci";
  const std::string word = uci ? "uciok" : "readyok";
  if (uci) tables = {};
  std::string line;  // the bytes of a line whose LF has not come yet
  for (std::size_t at = first;; ++at) {
    // Counts the current read too, so a wait settled by its first read reports 1. Running off the
    // list counts as the engine ending.
    const std::size_t made = at - first + 1;
    if (at >= reads.size() || reads[at].kind == ReferenceRead::Kind::End)
      return {std::unexpected("uci: the engine ended before answering \"" + std::string(command) +
                              "\""),
              made};
    if (reads[at].kind == ReferenceRead::Kind::Timeout)
      return {std::unexpected("uci: no \"" + word + "\" from the engine within " +
                              DeadlineText(deadlineMs)),
              made};
    std::string_view rest = reads[at].bytes;
    while (!rest.empty()) {
      const std::size_t lineFeed = rest.find('\n');
      const std::string_view piece = rest.substr(0, lineFeed);
      // 65,536 bytes without an LF: the LF, if it came, would make the line too long.
      if (line.size() + piece.size() >= kLongestLine) return {{}, made};
      line += piece;
      // No LF yet: the piece stays in `line` and the next read continues it.
      if (lineFeed == std::string_view::npos) break;
      rest.remove_prefix(lineFeed + 1);
      if (line.size() + 1 > kLongestLine) return {{}, made};
      std::string text = std::move(line);
      // A moved-from string has an unspecified value, so it must be cleared before the next line
      // is gathered.
      line.clear();
      if (!text.empty() && text.back() == '\r') text.pop_back();
      // The limit applies after the CR is gone. A longer line isn't recorded but is still compared
      // with the awaited word.
      if (uci && text.size() <= kLongestRecorded &&
          (RecordIdentification(text, tables) || RecordOption(text, tables)))
        continue;
      // The match is exact, blanks included, and ends the wait at once: lines after it in the same
      // read are neither examined nor recorded.
      if (text == word) return {{}, made};
    }
  }
}

}  // namespace fuzz
