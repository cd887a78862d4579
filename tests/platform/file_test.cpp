// Reading a file whole: regular files of every size read exactly, a stream without a size read
// past any first guess, nothing read beyond the limit, and the system's message for what cannot
// be read, with the file's name as the user gave it.
#include <expected>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
