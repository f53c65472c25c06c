// Reading ahead on a second thread gives the source's bytes unchanged, in
// any piece sizes, raises the source's failure where the reader reaches it,
// and stops cleanly when the reader gives up early.
#include "core/read_ahead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tabulon {
namespace {

// A source of ASize bytes (a pattern) in pieces of at most APiece, failing
// after AFailAt bytes when AFailAt < ASize.
TsReadAhead::TSource PatternSource(size_t ASize, size_t APiece, size_t AFailAt = SIZE_MAX) {
  auto pos = std::make_shared<size_t>(0);
  return [=](char* ABuffer, size_t ACount) -> size_t {
    if (*pos >= AFailAt) throw std::runtime_error("source failed");
    size_t n = std::min({ACount, APiece, ASize - *pos, AFailAt - *pos});
    for (size_t i = 0; i < n; ++i) ABuffer[i] = static_cast<char>((*pos + i) * 7 % 251);
    *pos += n;
    return n;
  };
}

std::string Expected(size_t ASize) {
  std::string s(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) s[i] = static_cast<char>(i * 7 % 251);
  return s;
}

TEST(ReadAhead, GivesTheSourceBytesInAnyPieces) {
  struct TCase {
    size_t Size, SourcePiece, Chunk, ReadPiece;
  };
  const TCase cases[] = {{0, 10, 16, 8},           {1, 1, 1, 1},
                         {1000, 7, 16, 5},         {1000, 1000, 64, 999},
                         {100000, 4096, 1000, 77}, {65536, 65536, 65536, 65536}};
  for (const TCase& k : cases) {
    TsReadAhead ahead(PatternSource(k.Size, k.SourcePiece), k.Chunk, 3);
    std::string got;
    std::string buf(k.ReadPiece, '\0');
    for (size_t n; (n = ahead.Read(buf.data(), buf.size())) > 0;) got.append(buf, 0, n);
    EXPECT_EQ(got, Expected(k.Size)) << k.Size << " " << k.SourcePiece << " " << k.Chunk;
    EXPECT_EQ(ahead.Read(buf.data(), buf.size()), 0u) << "the end stays the end";
  }
}

TEST(ReadAhead, RaisesTheSourceFailureWhereItHappened) {
  TsReadAhead ahead(PatternSource(10000, 100, 2500), 256, 2);
  std::string got;
  char buf[100];
  try {
    for (size_t n; (n = ahead.Read(buf, sizeof buf)) > 0;) got.append(buf, n);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "source failed");
  }
  EXPECT_EQ(got, Expected(2500)) << "everything before the failure arrives first";
}

TEST(ReadAhead, StopsWhenTheReaderLeavesEarly) {
  TsReadAhead ahead(PatternSource(size_t{1} << 30, 4096), 1024, 2);
  char buf[10];
  EXPECT_EQ(ahead.Read(buf, sizeof buf), sizeof buf);
  // The destructor ends the second thread without reading the gigabyte.
}

}  // namespace
}  // namespace tabulon
