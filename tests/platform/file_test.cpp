// Reading a file whole: regular files of every size read exactly, a stream without a size read
// past any first guess, nothing read beyond the limit, and the system's message for what cannot
// be read, with the file's name as the user gave it. What names lead to: one file through other
// names and links, a name taken by anything.
#include <expected>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/support/system.h"

namespace {

namespace fs = std::filesystem;
namespace texts = support::texts;

class FileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (scratch_.path() / name).string(); }

  support::ScratchDir scratch_;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 251);
  return bytes;
}

TEST_F(FileTest, RegularFilesReadExactly) {
  for (std::size_t size : {0u, 1u, 4095u, 65536u, 65537u, 1000003u}) {
    const std::string bytes = Pattern(size);
    std::ofstream(Path("game"), std::ios::binary) << bytes;
    auto file = platform::ReadOnlyFile::Open(Path("game"));
    ASSERT_TRUE(file) << file.error();
    auto read = file->ReadAll();
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, bytes) << size;
  }
}

// Block by block, whatever the block's size, the bytes come out as the file holds them, and the
// end is a read of none; a stream of any length never needs more than the block.
TEST_F(FileTest, ReadsBlockByBlock) {
  const std::string bytes = Pattern(100003);
  std::ofstream(Path("game"), std::ios::binary) << bytes;
  for (std::size_t block : {1u, 7u, 4096u, 1u << 20}) {
    SCOPED_TRACE(block);
    auto file = platform::NamedFile::Open(Path("game"));
    ASSERT_TRUE(file) << file.error();
    std::string read, buffer(block, '\0');
    for (;;) {
      auto count = file->Read(buffer);
      ASSERT_TRUE(count) << count.error();
      ASSERT_LE(*count, block);
      if (*count == 0) break;
      read.append(buffer, 0, *count);
    }
    EXPECT_EQ(read, bytes);
    auto again = file->Read(buffer);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, 0u);
    file->Close();
    auto closed = file->Read(buffer);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), "read " + Path("game") + ": " + std::string(texts::kClosedHandle));
  }
  if (!support::kPosix) return;
  // A device without end goes on giving blocks, each no larger than asked.
  auto endless = platform::ReadOnlyFile::Open("/dev/zero");
  ASSERT_TRUE(endless) << endless.error();
  std::string buffer(1000, 'x');
  for (int i = 0; i < 3; ++i) {
    auto count = endless->Read(buffer);
    ASSERT_TRUE(count) << count.error();
    EXPECT_EQ(*count, 1000u);
  }
}

// A pipe tells no size, so the text grows as it reads; a device without end fails once the
// limit is full, instead of filling the memory.
TEST_F(FileTest, StreamsReadToTheirEndOrTheLimit) {
  if (!support::kPosix) {
    GTEST_SKIP() << "Windows has no FIFO and no device without end to open by name; "
                    "FileTest.ReadsEndAtTheLimit reads its files beyond the limit";
  }
  support::MakeFifo(Path("fifo"));
  const std::string bytes = Pattern(300007);
  std::thread writer([&] {
    std::ofstream out(Path("fifo"), std::ios::binary);
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
      out << bytes.substr(at, 1000) << std::flush;
  });
  auto file = platform::ReadOnlyFile::Open(Path("fifo"));
  ASSERT_TRUE(file) << file.error();
  auto read = file->ReadAll();
  writer.join();
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, bytes);

  auto endless = platform::ReadOnlyFile::Open("/dev/zero");
  ASSERT_TRUE(endless) << endless.error();
  read = endless->ReadAll();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "file is larger than 256 MiB");
}

// A file of known size beyond the limit fails before a byte is read.
TEST_F(FileTest, ReadsEndAtTheLimit) {
  // Sparse: they cost no disk.
  std::ofstream(Path("limit"));
  fs::resize_file(Path("limit"), platform::kReadAllLimit);
  std::ofstream(Path("over"));
  fs::resize_file(Path("over"), platform::kReadAllLimit + 1);
  struct Case {
    std::string path;
    bool read;
  } cases[] = {{Path("limit"), true}, {Path("over"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto file = platform::ReadOnlyFile::Open(c.path);
    ASSERT_TRUE(file) << file.error();
    auto read = file->ReadAll();
    if (c.read) {
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(read->size(), platform::kReadAllLimit);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), "file is larger than 256 MiB");
    }
  }
}

TEST_F(FileTest, FailuresCarryTheSystemMessage) {
  auto missing = platform::ReadOnlyFile::Open(Path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), texts::kFileNotFound);

  // A POSIX system opens a directory and fails its read; Windows refuses to open it.
  auto directory = platform::ReadOnlyFile::Open(scratch_.path().string());
  const auto read = directory ? directory->ReadAll() : std::unexpected(directory.error());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), texts::kDirectoryAsFile);

  std::ofstream(Path("game")) << "1. e4 *";
  auto closed = platform::ReadOnlyFile::Open(Path("game"));
  ASSERT_TRUE(closed) << closed.error();
  closed->Close();
  const auto afterClose = closed->ReadAll();
  ASSERT_FALSE(afterClose);
  EXPECT_EQ(afterClose.error(), texts::kClosedHandle);
}

// The same file under another name or a hard link; a missing file is none of them.
TEST_F(FileTest, SameFileAndExistsGoByWhatANameLeadsTo) {
  std::ofstream(Path("game")) << "1. e4 *";
  std::ofstream(Path("copy")) << "1. e4 *";
  fs::create_hard_link(Path("game"), Path("hard"));
  fs::create_directory(Path("folder"));
  const std::string game = Path("game");
  const std::string missing = Path("missing");
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {game, game, true},          {game, Path("folder") + "/../game", true},
      {game, Path("hard"), true},  {Path("hard"), game, true},
      {game, Path("copy"), false}, {game, Path("folder"), false},
      {game, missing, false},      {missing, game, false},
      {missing, missing, false},   {game, game + "/within", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    const auto same = platform::SameFile(c.a, c.b);
    ASSERT_TRUE(same) << same.error();
    EXPECT_EQ(*same, c.same);
  }

  EXPECT_TRUE(platform::Exists(game));
  EXPECT_TRUE(platform::Exists(Path("folder")));
  EXPECT_FALSE(platform::Exists(missing));
  EXPECT_FALSE(platform::Exists(game + "/within"));
}

// SameFile follows a link to its file; Exists takes the link itself, even one that leads nowhere.
TEST_F(FileTest, SymbolicLinksAreFollowedToTheirFileOrTakeTheirName) {
  if (!support::kPosix) GTEST_SKIP() << "making a symbolic link takes a privilege on Windows";
  std::ofstream(Path("game")) << "1. e4 *";
  fs::create_symlink(Path("game"), Path("link"));
  fs::create_symlink(Path("missing"), Path("dangling"));
  fs::create_symlink(Path("loop"), Path("loop"));
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {{"link", "game", true}, {"game", "link", true}, {"dangling", "missing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    const auto same = platform::SameFile(Path(c.a), Path(c.b));
    ASSERT_TRUE(same) << same.error();
    EXPECT_EQ(*same, c.same);
  }
  // A link that leads to itself fails with the system's message, as first name or second.
  for (const auto& [a, b] : {std::pair{"loop", "game"}, std::pair{"game", "loop"}}) {
    const auto same = platform::SameFile(Path(a), Path(b));
    ASSERT_FALSE(same) << a << " and " << b;
    EXPECT_EQ(same.error(), "Too many levels of symbolic links");
  }

  EXPECT_TRUE(platform::Exists(Path("link")));
  EXPECT_TRUE(platform::Exists(Path("dangling")));
  EXPECT_TRUE(platform::Exists(Path("loop")));
}

}  // namespace

// A file as the user named it: its errors say which file and what failed, open or read.
TEST_F(FileTest, NamedFileErrorsNameTheFile) {
  EXPECT_EQ(platform::NamedFile::ShownName("-"), "<stdin>");
  EXPECT_EQ(platform::NamedFile::ShownName("./-"), "./-");

  auto missing = platform::NamedFile::Open(Path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "open " + Path("missing") + ": " + std::string(texts::kFileNotFound));

  std::ofstream(Path("game")) << "1. e4 *";
  auto file = platform::NamedFile::Open(Path("game"));
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->Name(), Path("game"));
  file->Close();
  const auto read = file->ReadAll();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "read " + Path("game") + ": " + std::string(texts::kClosedHandle));
}
