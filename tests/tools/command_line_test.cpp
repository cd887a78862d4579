/*
 * Runs a table of argument lists through the command line reader and checks the operands, options,
 * exit status and text written to each stream. Read captures both streams around one call and
 * returns everything as an Outcome, which the table loop compares field by field. Complaint builds
 * the two-line message that the rows for wrong command lines expect. Two shorter tests cover
 * looking up options by name and the two functions that report errors.
 */
#include "tools/command_line.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/known.h"

namespace {

// The help rows expect exactly this text on standard output, with nothing added before or after
// it.
constexpr std::string_view kUsage = "Usage: prog FILE\nDoes what it does.\n";
constexpr tools::Program kProgram{"prog", kUsage};

// What ReadCommandLine made of a command line, with what it wrote.
struct Outcome {
  tools::CommandLine line;
  std::string out, err;
};

// Takes the arguments by value, so moving them into the reader leaves the table row as it was.
Outcome Read(std::vector<std::string> args) {
  Outcome outcome;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // "--quiet" is a whole name and also the start of "--quieter", which is what the rows on
  // ambiguity need: "--qu" fits both, "--quiete" only the longer, and "--quiet" itself is an exact
  // match. "--lock" is the one option here that takes an argument. Help and version are not
  // listed, yet they are answered, and can be abbreviated, all the same.
  outcome.line = tools::ReadCommandLine(
      std::move(args), kProgram, {{"--unicode"}, {"--quiet"}, {"--quieter"}, {"--lock", true}});
  // Fetching the text also ends the capture. Both streams must be fetched before the next Read,
  // because GoogleTest allows one capture of a stream at a time.
  outcome.err = testing::internal::GetCapturedStderr();
  outcome.out = testing::internal::GetCapturedStdout();
  return outcome;
}

// The two lines of a wrong command line.
std::string Complaint(const std::string& what) {
  return "prog: " + what + "\nTry 'prog --help' for more information.\n";
}

TEST(CommandLineTest, SortsArgumentsAndAnswersStandardOptions) {
  using Strings = std::vector<std::string>;
  using Options = std::vector<std::pair<std::string, std::string>>;
  // Built from the program's own version constant, so a new version number needs no change in the
  // rows.
  const std::string version = known::VersionText("prog", tools::kVersion);
  const std::string usage(kUsage);
  struct Case {
    const char* name;
    Strings args;
    Strings operands = {};
    Options options = {};
    // Empty when the program should go on, 0 after help or version, 2 after a wrong command line.
    std::optional<int> exitStatus = std::nullopt;
    // Rows that leave these out still check something: that nothing was written to either stream.
    std::string out = "", err = "";
  } cases[] = {
      {"nothing", {}},
      {"operands in order", {"b.pgn", "a b", "", "é"}, {"b.pgn", "a b", "", "é"}},
      {"a lone dash is an operand", {"-"}, {"-"}},
      {"flags among operands", {"x", "--unicode", "y"}, {"x", "y"}, {{"--unicode", ""}}},
      {"options in the order given",
       {"--quiet", "--unicode", "--quiet"},
       {},
       {{"--quiet", ""}, {"--unicode", ""}, {"--quiet", ""}}},
      {"an argument after its option", {"--lock", "-x", "y"}, {"y"}, {{"--lock", "-x"}}},
      {"an argument after an equals sign", {"--lock=a=b"}, {}, {{"--lock", "a=b"}}},
      {"an empty argument", {"--lock="}, {}, {{"--lock", ""}}},
      {"help", {"--help"}, {}, {}, 0, usage},
      {"short help", {"-h"}, {}, {}, 0, usage},
      {"help after operands", {"x", "--help", "y"}, {}, {}, 0, usage},
      {"version", {"--version"}, {}, {}, 0, version},
      {"the first of help and version wins", {"--version", "--help"}, {}, {}, 0, version},
      {"an unknown long option",
       {"--bogus", "x"},
       {},
       {},
       2,
       "",
       Complaint("unknown option '--bogus'")},
      {"an unknown short option", {"x", "-q"}, {}, {}, 2, "", Complaint("unknown option '-q'")},
      {"a negative number is an option", {"-1"}, {}, {}, 2, "", Complaint("unknown option '-1'")},
      {"an unknown option with a value",
       {"--bogus=1"},
       {},
       {},
       2,
       "",
       Complaint("unknown option '--bogus'")},
      {"a flag given a value",
       {"--unicode=yes"},
       {},
       {},
       2,
       "",
       Complaint("option '--unicode' takes no argument")},
      {"an option without its argument",
       {"x", "--lock"},
       {},
       {},
       2,
       "",
       Complaint("option '--lock' requires an argument")},
      {"an unknown option before help",
       {"--bogus", "--help"},
       {},
       {},
       2,
       "",
       Complaint("unknown option '--bogus'")},
      {"a double dash ends the options",
       {"--unicode", "--", "--help", "-x", "--", "--unicode"},
       {"--help", "-x", "--", "--unicode"},
       {{"--unicode", ""}}},
      {"a double dash alone", {"--"}},
      // Abbreviations, as getopt_long takes them.
      {"an abbreviation", {"--uni", "x"}, {"x"}, {{"--unicode", ""}}},
      {"an abbreviation and its argument",
       {"--lo", "a", "--l=b"},
       {},
       {{"--lock", "a"}, {"--lock", "b"}}},
      {"a name in full over a longer one", {"--quiet"}, {}, {{"--quiet", ""}}},
      {"an abbreviation of the longer one", {"--quiete"}, {}, {{"--quieter", ""}}},
      {"help abbreviated", {"--he"}, {}, {}, 0, usage},
      {"version abbreviated", {"--vers"}, {}, {}, 0, version},
      {"an ambiguous abbreviation",
       {"x", "--qu"},
       {},
       {},
       2,
       "",
       Complaint("option '--qu' is ambiguous; possibilities: '--quiet' '--quieter'")},
      {"an ambiguous abbreviation with a value",
       {"--q=1"},
       {},
       {},
       2,
       "",
       Complaint("option '--q' is ambiguous; possibilities: '--quiet' '--quieter'")},
      {"an abbreviated flag given a value",
       {"--uni=yes"},
       {},
       {},
       2,
       "",
       Complaint("option '--unicode' takes no argument")},
      {"an abbreviation without its argument",
       {"--lo"},
       {},
       {},
       2,
       "",
       Complaint("option '--lock' requires an argument")},
      {"help given a value",
       {"--help=1"},
       {},
       {},
       2,
       "",
       Complaint("option '--help' takes no argument")},
      {"no abbreviation of a short option",
       {"-u"},
       {},
       {},
       2,
       "",
       Complaint("unknown option '-u'")},
      {"no name at all", {"--=x"}, {}, {}, 2, "", Complaint("unknown option '--'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Read(c.args);
    // Not an ASSERT, so a wrong status still lets the text comparisons below run and show what was
    // written.
    EXPECT_EQ(o.line.exitStatus, c.exitStatus);
    // What was read before the program is told to end is of no use to it.
    if (!c.exitStatus) {
      EXPECT_EQ(o.line.operands, c.operands);
      EXPECT_EQ(o.line.options, c.options);
    }
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(CommandLineTest, TheLastArgumentOfAnOptionCounts) {
  // Both ways of giving the argument are mixed here: "a" as the next argument, then "b" after an
  // equals sign. The later one wins.
  const Outcome o = Read({"--lock", "a", "--unicode", "--lock=b"});
  EXPECT_TRUE(o.line.Has("--lock"));
  EXPECT_TRUE(o.line.Has("--unicode"));
  EXPECT_FALSE(o.line.Has("--quiet"));
  EXPECT_EQ(o.line.Value("--lock"), "b");
  // An option that was not given has no value at all, which differs from an empty one.
  EXPECT_EQ(o.line.Value("--quiet"), std::nullopt);
}

TEST(CommandLineTest, ComplaintsGoToStandardErrorWithStatusTwo) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int usage = tools::UsageError(kProgram, "missing operand");
  const int fail = tools::Fail(kProgram, "open x: No such file or directory");
  // UsageError adds the line pointing to help, while Fail writes its message alone. The order of
  // the two calls above fixes the order of the text.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            Complaint("missing operand") + "prog: open x: No such file or directory\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(usage, 2);
  EXPECT_EQ(fail, 2);
}

}  // namespace
