/*
 * Turns a program's arguments into operands and options in one pass, and writes its help, version
 * and complaints. ReadCommandLine looks each option up through FindOption and stops at the first
 * argument that ends the program, leaving the status in exitStatus with the text already written.
 * A caller must therefore test exitStatus before it uses the operands or options, which may be
 * only partly filled by then.
 */
#include "tools/command_line.h"

#include <algorithm>
#include <expected>
#include <iterator>
#include <new>
#include <utility>

#include "platform/arguments.h"
#include "platform/console.h"

namespace tools {

bool CommandLine::Has(std::string_view name) const {
  return std::ranges::any_of(options, [name](const auto& option) { return option.first == name; });
}

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  // Searched from the back, so "--lock a --lock=b" gives "b". An option that takes no argument
  // gives an empty string, while one not given gives nullopt.
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

namespace {

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (matelock) ";
  text += kVersion;
  text +=
      "\nCopyright (C) 2026 the matelock authors\n"
      "License MIT: <https://opensource.org/license/mit>\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

// The option that `name` stands for, as getopt_long finds it: the option of that name, else the
// one long option that "--" and a few of its letters begin. The error is the complaint.
std::expected<Option, std::string> FindOption(const std::vector<Option>& options,
                                              const std::string& name) {
  // An exact name wins before any abbreviation is tried: with "--lock" and "--lock-all" both
  // known, "--lock" would otherwise be ambiguous.
  if (auto exact = std::ranges::find(options, name, &Option::name); exact != options.end())
    return *exact;
  std::vector<Option> candidates;
  // The bare "--" that is left of "--=x" is kept out here, as it begins every long option.
  if (name.starts_with("--") && name.size() > 2)
    std::ranges::copy_if(options, std::back_inserter(candidates),
                         [&name](const Option& option) { return option.name.starts_with(name); });
  if (candidates.size() == 1) return candidates.front();
  if (candidates.empty()) return std::unexpected("unknown option '" + name + "'");
  std::string complaint = "option '" + name + "' is ambiguous; possibilities:";
  for (const Option& option : candidates) complaint.append(" '").append(option.name) += '\'';
  return std::unexpected(std::move(complaint));
}

}  // namespace

CommandLine ReadCommandLine(std::vector<std::string> arguments, const Program& program,
                            std::initializer_list<Option> options) {
  if (arguments.size() == 1 && arguments[0] == "/?" && platform::SlashQuestionAsksForHelp())
    return {.operands = {}, .exitStatus = Finish(program, program.usage, 0), .options = {}};
  std::vector<Option> known(options);
  // In the same table as the program's own options, so an abbreviation is weighed against all of
  // them.
  known.insert(known.end(), {{"--help"}, {"-h"}, {"--version"}});
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(std::move(argument));
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only a long option is split at '=', and at the first one: "--lock=a=b" gives "a=b". Where
    // there is none, npos makes substr take the whole argument.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const auto option = FindOption(known, argument.substr(0, equals));
    if (!option) {
      line.exitStatus = UsageError(program, option.error());
      return line;
    }
    // The full name from the table, so that "--vers" is compared and kept as "--version".
    const std::string name(option->name);
    // Tested before --help and --version are acted on, so "--help=x" is a usage error.
    if (equals != std::string::npos && !option->takesArgument) {
      line.exitStatus = UsageError(program, "option '" + name + "' takes no argument");
      return line;
    }
    if (name == "--help" || name == "-h") {
      line.exitStatus = Finish(program, program.usage, 0);
      return line;
    }
    if (name == "--version") {
      line.exitStatus = Finish(program, VersionText(program.name), 0);
      return line;
    }
    std::string value;
    // An empty value after '=' counts as given: "--lock=" does not take the next argument.
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (option->takesArgument) {
      if (i + 1 == arguments.size()) {
        line.exitStatus = UsageError(program, "option '" + name + "' requires an argument");
        return line;
      }
      // The next argument is taken whatever it looks like, so in "--lock --" the "--" does not end
      // the options.
      value = std::move(arguments[++i]);
    }
    line.options.emplace_back(name, std::move(value));
  }
  return line;
}

int UsageError(const Program& program, std::string_view what) {
  std::string text(program.name);
  text.append(": ").append(what).append("\nTry '").append(program.name);
  text.append(" --help' for more information.\n");
  platform::WriteErr(text);
  return 2;
}

int Fail(const Program& program, std::string_view what) {
  std::string text(program.name);
  text.append(": ").append(what).append("\n");
  platform::WriteErr(text);
  return 2;
}

int Finish(const Program& program, std::string_view text, int status) {
  if (auto written = platform::WriteOutChecked(text); !written)
    return Fail(program, "write error: " + written.error());
  return status;
}

int Main(const Program& program, int argc, char** argv,
         int (*run)(std::vector<std::string> arguments)) {
  platform::IgnoreBrokenPipe();
  // The arguments are converted inside the try as well, so running out of memory there is reported
  // too; other exceptions pass through.
  try {
    return run(platform::Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // In pieces: joining them would ask for memory again.
    platform::WriteErr(program.name);
    platform::WriteErr(": out of memory\n");
    return 2;
  }
}

}  // namespace tools
