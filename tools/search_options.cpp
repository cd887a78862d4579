#include "tools/search_options.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/console.h"
#include "reveal/key.h"
#include "reveal/lock.h"
#include "text/text.h"
#include "tools/game_input.h"
#include "tools/lock_program.h"

namespace tools {

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-search [OPTION]... [FILE]...\n"
    "Finds the games of the collections in FILEs (none, or -, reads standard input)\n"
    "that end in checkmate, each read as matelock reads a game file that holds it\n"
    "alone. One line for each game found; a summary on standard error.\n"
    "\n"
    "      --lock PROGRAM  find the games that open PROGRAM, a matelock lock, with\n"
    "                      the message each reveals; of a lock sealed without its\n"
    "                      key's fingerprint, those whose message reads as text,\n"
    "                      as probable\n"
    "      --game GAME     find the games whose last four moves are those of GAME,\n"
    "                      a game file that ends in checkmate (- reads standard\n"
    "                      input)\n"
    "      --jobs N        judge the games on N threads (default: one for each\n"
    "                      processor)\n"
    "  -h, --help          show this text\n"
    "      --version       show the version\n"
    "\n"
    "Exit status 0: a game was found; 1: none was; 2: an error.\n";

// --jobs N: 1 to kMaxJobs; else nothing.
std::optional<unsigned> Jobs(std::string_view value) {
  if (value.empty() || !std::ranges::all_of(value, text::IsAsciiDigit)) return std::nullopt;
  const auto number = text::ParseInt(value);
  if (!number || *number < 1 || *number > kMaxJobs) return std::nullopt;
  return static_cast<unsigned>(*number);
}

// The four moves that GAME, a game file that must end in checkmate, ends with; else the exit
// status, all said.
std::expected<std::string, int> LastFourMovesOf(const std::string& path) {
  auto game = ReadGameFile(kSearchProgram, path);
  if (!game) {
    platform::WriteErr(game.error());
    return std::unexpected(2);
  }
  platform::WriteErr(game->notes);
  const game::EndMethod method = game->record.Method();
  if (method != game::EndMethod::Checkmate)
    return std::unexpected(Fail(kSearchProgram, NoCheckmate(path, method,
                                                            "--game takes a game that does, and "
                                                            "finds the games that end with its "
                                                            "last four moves")));
  return reveal::LastFourMoves(game->record.Moves());
}

// What --lock PROGRAM or --game GAME asks the games to end with; else the exit status, all said.
std::expected<Target, int> ReadTarget(const std::optional<std::string>& program,
                                      const std::optional<std::string>& gamePath) {
  Target target;
  if (program) {
    auto read =
        ReadProgramWithSlot(*program, "; give the path of a matelock lock",
                            "; give a lock made by matelock-seal --lock, or matelock itself");
    if (!read) return std::unexpected(Fail(kSearchProgram, read.error()));
    target = reveal::Keyhole::Lock(std::move(read->slot));
    // Every key is a digest: a system without MD5 is said once, not for every game.
    if (auto digest = reveal::GetMD5Hash(""); !digest)
      return std::unexpected(Fail(kSearchProgram, digest.error()));
  }
  if (gamePath) {
    auto lastFourMoves = LastFourMovesOf(*gamePath);
    if (!lastFourMoves) return std::unexpected(lastFourMoves.error());
    target = reveal::Keyhole::Ending(std::move(*lastFourMoves));
  }
  return target;
}

}  // namespace

const Program kSearchProgram{"matelock-search", kUsage};

std::expected<SearchOptions, int> ReadSearchOptions(std::vector<std::string> arguments) {
  const CommandLine line = ReadCommandLine(std::move(arguments), kSearchProgram,
                                           {{"--lock", true}, {"--game", true}, {"--jobs", true}});
  if (line.exitStatus) return std::unexpected(*line.exitStatus);
  SearchOptions options{.paths = line.operands,
                        .jobs = std::max(1u, std::thread::hardware_concurrency())};
  if (options.paths.empty()) options.paths.push_back("-");
  if (const auto value = line.Value("--jobs")) {
    const auto number = Jobs(*value);
    if (!number)
      return std::unexpected(UsageError(kSearchProgram, "invalid number of jobs '" + *value +
                                                            "'; give a number from 1 to " +
                                                            std::to_string(kMaxJobs)));
    options.jobs = *number;
  }
  const std::optional<std::string> gamePath = line.Value("--game");
  const std::optional<std::string> program = line.Value("--lock");
  if (gamePath && program)
    return std::unexpected(UsageError(kSearchProgram, "give --lock or --game, not both"));
  if (gamePath == "-" && std::ranges::find(options.paths, "-") != options.paths.end())
    return std::unexpected(UsageError(
        kSearchProgram, "standard input can give either GAME or a collection, not both"));
  auto target = ReadTarget(program, gamePath);
  if (!target) return std::unexpected(target.error());
  options.target = std::move(*target);
  return options;
}

}  // namespace tools
