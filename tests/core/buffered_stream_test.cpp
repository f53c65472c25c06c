/*
 * Exercises TBufStream at the border between its memory buffer and its file, with small buffer
 * sizes that force the change early. The tests write, reposition and read back, then look at the
 * disk once the stream's scope has ended, because its destructor decides whether the file is
 * written or deleted. The last test covers the errors raised for missing files.
 */
#include "core/buffered_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs in parallel processes apart, and the tag separates the tests
// within one process.
std::string TempName(const char* tag) {
  return (fs::temp_directory_path() / (std::string("tabulon_test_") + tag + "_" +
                                       std::to_string(getpid()) + ".bin"))
      .string();
}

TEST(BufStream, SmallDataStaysInMemory) {
  std::string name = TempName("small");
  {
    TBufStream s(name, false, 16);
    s.WriteString("0123456789");
    EXPECT_FALSE(s.HasFile());
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_EQ(s.GetPosition(), 10);
    s.SetPosition(2);
    char buf[3];
    s.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "234");
  }
  EXPECT_FALSE(fs::exists(name));
}

TEST(BufStream, WriteReachingBufferSizeGoesToFileAfterBufferedBytes) {
  std::string name = TempName("spill");
  {
    TBufStream s(name, false, 16);
    s.WriteString("abcdef");
    s.WriteString("0123456789");  // 6 + 10 = 16: not strictly below the size
    EXPECT_TRUE(s.HasFile());
    EXPECT_EQ(s.GetSize(), 16);
    s.WriteString("XY");  // buffered again, not yet in the file
    EXPECT_EQ(s.GetSize(), 18);  // counts the unflushed buffer
    s.SetPosition(0);
    EXPECT_EQ(s.ReadAll(), "abcdef0123456789XY");
  }
  EXPECT_FALSE(fs::exists(name));  // temporary, deleted
}

TEST(BufStream, KeptFileReceivesBufferedBytes) {
  std::string name = TempName("keep");
  {
    // Five bytes stay far below the buffer size of 1024, so the file gets its content only when
    // the stream is destroyed.
    TBufStream s(name, true, 1024);
    s.WriteString("hello");
  }
  ASSERT_TRUE(fs::exists(name));
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ(m.Data(), "hello");

  {
    // Reading mode: the same bytes come back, in pieces smaller than the buffer.
    TBufStream r(name, fmOpenRead, 2);
    EXPECT_EQ(r.GetSize(), 5);
    EXPECT_EQ(r.ReadAll(), "hello");
    // 5 - 4 = 1, the position of 'e'. The read that follows must not return bytes still buffered
    // from ReadAll.
    EXPECT_EQ(r.Seek(-4, soEnd), 1);
    char c;
    r.ReadBuffer(&c, 1);
    EXPECT_EQ(c, 'e');
  }
  EXPECT_TRUE(fs::exists(name));  // reading never deletes
  fs::remove(name);
}

TEST(BufStream, SeekFromEnd) {
  TBufStream s("", false, 1000);
  std::string data(100, 'x');
  s.WriteString(data);
  EXPECT_EQ(s.Seek(-4, soEnd), 96);
  EXPECT_EQ(s.GetPosition(), 96);
}

TEST(BufStream, WriteInReadingModeIsNotSilentlyDropped) {
  std::string name = TempName("rw");
  { TMemoryStream m(std::string("0123456789")); m.SaveToFile(name); }
  {
    TBufStream s(name, fmOpenReadWrite, 4);
    // Overwrites the bytes at positions 2 and 3 and leaves the length at 10. The file is loaded
    // again later to show that the change reached the disk.
    s.SetPosition(2);
    EXPECT_EQ(s.Write("AB", 2), 2);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadAll(), "01AB456789");
  }
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ(m.Data(), "01AB456789");
  fs::remove(name);
}

TEST(BufStream, ManyBytesThroughSmallBuffer) {
  std::string data;
  for (int i = 0; i < 10000; ++i) data += static_cast<char>('a' + i % 26);
  TBufStream s("", false, 64);
  // Gives 270 pieces of 37 bytes and a last one of 10, so the writes do not line up with the
  // 64-byte buffer.
  for (size_t i = 0; i < data.size(); i += 37) s.WriteString(data.substr(i, 37));
  EXPECT_EQ(s.GetSize(), static_cast<int64_t>(data.size()));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadAll(), data);
  // Position 5000 holds 'i', since 5000 % 26 = 8; a read from the middle has to match the source
  // there.
  s.SetPosition(5000);
  char buf[10];
  s.ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), data.substr(5000, 10));
}

TEST(Streams, MissingFileRaises) {
  EXPECT_THROW(TFileStream("/nonexistent/dir/file", fmOpenRead), EStreamError);
  TMemoryStream m;
  EXPECT_THROW(m.LoadFromFile("/nonexistent/file.xlsx"), ETabulon);
}

}  // namespace
}  // namespace tabulon
