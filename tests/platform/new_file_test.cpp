// A new file: written under a temporary name beside its own, put in place only when asked and
// never over a file unless told to, gone without a trace when it is not put in place.
#include "platform/new_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/system.h"

namespace {

namespace fs = std::filesystem;
namespace texts = support::texts;
using platform::NewFile;

// The names in `dir`, sorted.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class NewFileTest : public ::testing::Test {
 protected:
  // A folder of its own for each case, so that its listing is the case's alone.
  fs::path Folder(const std::string& name) const {
    const fs::path folder = scratch_.path() / name;
    fs::create_directory(folder);
    return folder;
  }

  support::ScratchDir scratch_;
};

// Whether the name was taken before Create or since, PutInPlace takes its place only when told
// to replace; a refused file is removed when it goes, and the other file keeps its bytes.
TEST_F(NewFileTest, PutInPlaceTakesATakenNameOnlyWhenToldTo) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // the target's bytes when Create runs
    std::optional<std::string> since;   // the target's bytes, written after Create
    bool replace;
    std::optional<std::string_view> error;
    std::string after;  // the target's bytes once the new file has gone
  } cases[] = {
      {"free", std::nullopt, std::nullopt, false, std::nullopt, "new"},
      {"taken-before", "theirs", std::nullopt, false, texts::kFileExists, "theirs"},
      {"taken-since", std::nullopt, "theirs", false, texts::kFileExists, "theirs"},
      {"replaced-before", "theirs", std::nullopt, true, std::nullopt, "new"},
      {"replaced-since", std::nullopt, "theirs", true, std::nullopt, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name);
    const fs::path target = folder / "lock";
    if (c.before) support::WriteFile(target, *c.before);
    {
      auto file = NewFile::Create(target.string());
      ASSERT_TRUE(file) << file.error();
      const fs::path temporary = file->TemporaryPath();
      EXPECT_TRUE(fs::equivalent(temporary.parent_path(), folder)) << temporary;
      EXPECT_EQ(fs::file_size(temporary), 0u);
      ASSERT_TRUE(file->Write("new")) << "a write to the temporary file";
      if (c.since) support::WriteFile(target, *c.since);
      const auto placed = file->PutInPlace(c.replace);
      if (c.error) {
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error(), *c.error);
      } else {
        EXPECT_TRUE(placed) << placed.error();
      }
    }
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"lock"});
    EXPECT_EQ(support::ReadFile(target), c.after);
  }
}

// However a new file ends without being put in place, the folder holds what it held before.
TEST_F(NewFileTest, ANewFileNotPutInPlaceLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<void(NewFile&)> steps;
  } cases[] = {
      {"never-put", [](NewFile& file) { ASSERT_TRUE(file.Write("new")); }},
      {"no-model",
       [](NewFile& file) {
         const auto copied = file.CopyPermissions("missing");
         ASSERT_FALSE(copied);
         EXPECT_EQ(copied.error(), texts::kFileNotFound);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name);
    support::WriteFile(folder / "old", "old");
    {
      auto file = NewFile::Create((folder / "lock").string());
      ASSERT_TRUE(file) << file.error();
      EXPECT_EQ(Listing(folder).size(), 2u) << "the temporary file is there";
      c.steps(*file);
    }
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"old"});
  }

  auto nowhere = NewFile::Create((scratch_.path() / "missing" / "lock").string());
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), texts::kPathNotFound);
}

// The model's permission bits without set-user, set-group and sticky, its owner's all given;
// until then the file is its owner's alone.
TEST_F(NewFileTest, CopyPermissionsTakesTheModelsBitsAndGivesTheOwnerAll) {
  if (!support::kPosix) {
    GTEST_SKIP() << "Windows files carry no permission bits to copy; the failure for a missing "
                    "model is tested with the other failures";
  }
  using fs::perms;
  struct Case {
    const char* name;
    perms model;
    perms placed;
  } cases[] = {
      {"none", perms::none, perms::owner_all},
      {"private", perms::owner_read | perms::owner_write, perms::owner_all},
      {"readable", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
       perms::owner_all | perms::group_read | perms::others_read},
      {"program", perms::owner_all | perms::group_read | perms::group_exec | perms::others_exec,
       perms::owner_all | perms::group_read | perms::group_exec | perms::others_exec},
      {"set-user", perms::set_uid | perms::owner_all | perms::others_exec,
       perms::owner_all | perms::others_exec},
      {"set-group", perms::set_gid | perms::owner_all | perms::group_exec,
       perms::owner_all | perms::group_exec},
      {"sticky", perms::sticky_bit | perms::owner_read | perms::others_all,
       perms::owner_all | perms::others_all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name);
    support::WriteFile(folder / "model", "model");
    fs::permissions(folder / "model", c.model);
    auto file = NewFile::Create((folder / "lock").string());
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(fs::status(file->TemporaryPath()).permissions(),
              perms::owner_read | perms::owner_write);
    const auto copied = file->CopyPermissions((folder / "model").string());
    ASSERT_TRUE(copied) << copied.error();
    const auto placed = file->PutInPlace(false);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(fs::status(folder / "lock").permissions(), c.placed);
  }
}

// However long a name the folder takes, the temporary name fits beside it, cut at a character's
// edge, and the file is put in place under its own name; a name too long for the folder is
// refused as such, before anything is made. 255 is the longest name: bytes on Linux, UTF-16
// units on Windows.
TEST_F(NewFileTest, ALongNameGetsATemporaryNameThatFits) {
  constexpr std::size_t kLongest = 255;
  const std::string face = "\xF0\x9F\x98\x80";  // four bytes, two UTF-16 units
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string_view> error;
  } cases[] = {
      {"longest", std::string(kLongest, 'n'), std::nullopt},
      // Where the temporary name's room ends inside a character on either system.
      {"characters across the cut", std::string(242, 'n') + face + face + face, std::nullopt},
      {"too long", std::string(kLongest + 1, 'n'), texts::kNameTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name);
    const std::string path = folder.string() + "/" + c.file;
    auto file = NewFile::Create(path);
    if (c.error) {
      ASSERT_FALSE(file);
      EXPECT_EQ(file.error(), *c.error);
      EXPECT_EQ(Listing(folder), std::vector<std::string>{});
      continue;
    }
    ASSERT_TRUE(file) << file.error();
    std::string temporary = file->TemporaryPath();
    temporary.erase(0, temporary.find_last_of("/\\") + 1);
    EXPECT_LE(temporary.size(), kLongest) << "in bytes, which are never fewer than UTF-16 units";
    for (std::size_t at; (at = temporary.find(face)) != std::string::npos;) temporary.erase(at, 4);
    EXPECT_EQ(std::count_if(temporary.begin(), temporary.end(), [](char b) { return b & 0x80; }), 0)
        << "no part of a character";
    ASSERT_TRUE(file->Write("new"));
    const auto placed = file->PutInPlace(false);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(support::ReadFile(std::u8string(path.begin(), path.end())), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "the file alone";
  }
}

// An interrupt that comes while the temporary file is there waits until the file is put in place
// or removed, however that happens, then ends the program as it would have, leaving nothing; one
// ignored from the start is still ignored then. A write past the file-size limit fails as any
// write can, and leaves nothing either.
TEST_F(NewFileTest, AnInterruptWaitsUntilTheTemporaryFileIsGone) {
  struct Case {
    const char* interrupt;
    const char* ending;
    std::string out;                  // what the program says
    int status;                       // as the interrupt ends a program
    std::optional<std::string> lock;  // the bytes at OUT afterwards
    bool ignored = false;             // the interrupt, from the start
  };
  std::vector<Case> cases;
  if (support::kPosix) {
    // 128 + the signal's number (Linux's numbers).
    cases = {
        {"INT", "placed", "held\n", 130, "new"},
        {"TERM", "refused", "held\nnot placed\n", 143, "theirs"},
        {"HUP", "dropped", "held\n", 129, std::nullopt},
        {"QUIT", "placed", "held\n", 131, "new"},
        {"TERM", "after", "", 143, std::nullopt},
        {"ALRM", "dropped", "held\n", 142, std::nullopt},
        {"USR1", "placed", "held\n", 138, "new"},
        {"USR2", "refused", "held\nnot placed\n", 140, "theirs"},
        {"XCPU", "dropped", "held\n", 152, std::nullopt},
        {"VTALRM", "placed", "held\n", 154, "new"},
        {"PROF", "dropped", "held\n", 155, std::nullopt},
        {"HUP", "placed", "held\nnot ended\n", 0, "new", true},
        {"INT", "dropped", "held\nnot ended\n", 0, std::nullopt, true},
        // A file-size limit: the write fails, as it does on a full disk.
        {"FSIZE", "dropped", "not written: File too large, past the file-size limit\n", 2,
         std::nullopt},
    };
  } else {
    const int controlCExit = static_cast<int>(0xC000013A);
    cases = {
        {"CTRL_C", "placed", "held\n", controlCExit, "new"},
        {"CTRL_BREAK", "refused", "held\nnot placed\n", controlCExit, "theirs"},
        {"CTRL_C", "dropped", "held\n", controlCExit, std::nullopt},
        {"CTRL_BREAK", "after", "", controlCExit, std::nullopt},
    };
  }
  for (const Case& c : cases) {
    const std::string name =
        std::string(c.interrupt) + "-" + c.ending + (c.ignored ? "-ignored" : "");
    SCOPED_TRACE(name);
    const fs::path run = Folder(name);
    const fs::path folder = run / "folder";
    fs::create_directory(folder);
    if (std::string_view(c.ending) == "refused") support::WriteFile(folder / "lock", "theirs");
    const bool sizeLimit = std::string_view(c.interrupt) == "FSIZE";
    const support::RunResult result =
        support::RunProgram(run, INTERRUPTED_WRITER_PATH,
                            {.args = {c.interrupt, c.ending, (folder / "lock").string()},
                             .fileSizeLimit = sizeLimit ? std::uint64_t{4096} : 0,
                             .ignored = c.ignored ? std::vector<std::string>{c.interrupt}
                                                  : std::vector<std::string>{}});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Listing(folder),
              c.lock ? std::vector<std::string>{"lock"} : std::vector<std::string>{});
    EXPECT_EQ(support::ReadFile(folder / "lock"), c.lock.value_or(""));
  }
}

}  // namespace
