#include "tools/command_line.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kUsage = "usage: prog FILE\nDoes what it does.\n";

// What ReadCommandLine made of a command line, with what it wrote.
struct Outcome {
  tools::CommandLine line;
  std::string out, err;
};

Outcome Read(std::vector<std::string> args, std::initializer_list<std::string_view> flags) {
  std::string name = "prog";
  std::vector<char*> argv{name.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Outcome outcome;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  outcome.line =
      tools::ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data(), "prog", kUsage, flags);
  outcome.err = testing::internal::GetCapturedStderr();
  outcome.out = testing::internal::GetCapturedStdout();
  return outcome;
}

TEST(CommandLineTest, SortsArgumentsAndAnswersStandardOptions) {
  using Strings = std::vector<std::string>;
  std::string version = "prog ";
  version.append(tools::kVersion).append("\n");
  const std::string usage(kUsage);
  struct Case {
    const char* name;
    Strings args;
    Strings operands = {};
    Strings flags = {};
    std::optional<int> exitStatus = std::nullopt;
    std::string out = "", err = "";
  } cases[] = {
      {"nothing", {}},
      {"operands in order", {"b.pgn", "a b", "", "é"}, {"b.pgn", "a b", "", "é"}},
      {"a lone dash is an operand", {"-"}, {"-"}},
      {"flags among operands", {"x", "--unicode", "y"}, {"x", "y"}, {"--unicode"}},
      {"a flag given twice counts once", {"--unicode", "--unicode"}, {}, {"--unicode"}},
      {"flags in the order given", {"--quiet", "--unicode"}, {}, {"--quiet", "--unicode"}},
      {"help", {"--help"}, {}, {}, 0, usage},
      {"help after operands", {"x", "--help", "y"}, {}, {}, 0, usage},
      {"version", {"--version"}, {}, {}, 0, version},
      {"the first of help and version wins", {"--version", "--help"}, {}, {}, 0, version},
      {"an unknown long option", {"--bogus", "x"}, {}, {}, 2, "", usage},
      {"an unknown short option", {"x", "-h"}, {}, {}, 2, "", usage},
      {"a negative number is an option", {"-1"}, {}, {}, 2, "", usage},
      {"an option with a value is not a flag", {"--unicode=yes"}, {}, {}, 2, "", usage},
      {"an unknown option before help", {"--bogus", "--help"}, {}, {}, 2, "", usage},
      {"a double dash ends the options",
       {"--unicode", "--", "--help", "-x", "--", "--unicode"},
       {"--help", "-x", "--", "--unicode"},
       {"--unicode"}},
      {"a double dash alone", {"--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Read(c.args, {"--unicode", "--quiet"});
    EXPECT_EQ(o.line.exitStatus, c.exitStatus);
    // What was read before the program is told to end is of no use to it.
    if (!c.exitStatus) {
      EXPECT_EQ(o.line.operands, c.operands);
      EXPECT_EQ(o.line.flags, c.flags);
    }
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(CommandLineTest, NoFlagIsAcceptedUnlessNamed) {
  const Outcome o = Read({"--unicode"}, {});
  EXPECT_EQ(o.line.exitStatus, 2);
  EXPECT_EQ(o.err, kUsage);
}

TEST(CommandLineTest, UsageErrorShowsTheUsageOnStandardError) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = tools::UsageError(kUsage);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kUsage);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(status, 2);
}

}  // namespace
