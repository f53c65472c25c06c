/*
 * Builds exact-count and whole-stream transfers on the virtual Read, Write and Seek, then supplies
 * a memory and a file stream. The shared loops accept short transfers and go on until the count is
 * met or a call yields nothing. Both streams keep one position for reading and writing, so
 * switching between the two continues from the same place.
 */
#include "core/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tabulon {

int64_t TStream::GetSize() {
  int64_t pos = GetPosition();
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  auto* p = static_cast<char*>(Buffer);
  // A short read is not an error, only one that yields nothing. Bytes taken before the throw stay
  // consumed.
  while (Count > 0) {
    int64_t n = Read(p, Count);
    if (n <= 0) throw EStreamError("Stream read error");
    p += n;
    Count -= n;
  }
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  const auto* p = static_cast<const char*>(Buffer);
  while (Count > 0) {
    int64_t n = Write(p, Count);
    if (n <= 0) throw EStreamError("Stream write error");
    p += n;
    Count -= n;
  }
}

std::string TStream::ReadAll() {
  std::string out;
  // A stream that knows its size is read into one block of that size (a
  // pipe reports none and grows as it is read).
  const int64_t pos = GetPosition();
  // A negative position marks a stream that cannot seek, so its size is not asked for. At position
  // 40 of 100 bytes, 60 are reserved; the loop still runs until Read yields nothing.
  const int64_t size = pos >= 0 ? GetSize() : -1;
  if (size > pos) out.reserve(static_cast<size_t>(size - pos));
  char buf[65536];
  for (;;) {
    int64_t n = Read(buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t Count) {
  char buf[65536];
  int64_t total = 0;
  // A negative Count also means everything. With 100000 the loop asks for 65536 and then 34464
  // bytes, and a source that ends early raises an error after the earlier pieces were written.
  bool all = Count <= 0;
  while (all || total < Count) {
    int64_t want =
        all ? static_cast<int64_t>(sizeof buf) : std::min<int64_t>(sizeof buf, Count - total);
    int64_t n = ASource.Read(buf, want);
    if (n <= 0) {
      if (all) break;
      throw EStreamError("Stream read error");
    }
    WriteBuffer(buf, n);
    total += n;
  }
  return total;
}

// ---------------------------------------------------------------------------

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  int64_t size = static_cast<int64_t>(FData.size());
  if (Count <= 0 || FPos >= size) return 0;
  int64_t n = std::min(Count, size - FPos);
  std::memcpy(Buffer, FData.data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // Writing inside the data overwrites it without truncating; writing past the end fills the gap
  // with zeros. With 4 bytes held and position 6, writing 2 gives size 8 with bytes 4 and 5 zero.
  size_t end = static_cast<size_t>(FPos + Count);
  if (end > FData.size()) FData.resize(end);
  std::memcpy(FData.data() + FPos, Buffer, static_cast<size_t>(Count));
  FPos += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : GetSize();
  // Clamped at the start only: a position past the end is allowed, where Read returns 0 and Write
  // extends the data.
  FPos = std::max<int64_t>(0, base + Offset);
  return FPos;
}

void TMemoryStream::SetSize(int64_t ASize) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, ASize)));
  FPos = std::min<int64_t>(FPos, static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& AFileName) {
  TFileStream f(AFileName, fmOpenRead);
  // Assigned only after the whole file was read, so a failure leaves the old contents and
  // position.
  FData = f.ReadAll();
  FPos = 0;
}

void TMemoryStream::SaveToFile(const std::string& AFileName) const {
  TFileStream f(AFileName, fmCreate);
  f.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
  f.Close();
}

// ---------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& AFileName, uint16_t AMode) : FFileName(AFileName) {
  const char* mode;
  // Create is tested first because its low bits are zero and would pass for fmOpenRead. Masking
  // the low byte lets share flags be added: 0xFF40 still means create. Of the three modes only
  // "w+b" empties an existing file; the others need one to exist.
  if ((AMode & 0xFF00) == fmCreate)
    mode = "w+b";
  else if ((AMode & 0x3) == fmOpenRead)
    mode = "rb";
  else
    mode = "r+b";
  FFile = std::fopen(AFileName.c_str(), mode);
  if (FFile == nullptr) {
    if ((AMode & 0xFF00) == fmCreate)
      throw EStreamError(FormatMsg("Unable to create file \"%s\"", AFileName));
    throw EStreamError(FormatMsg("Unable to open file \"%s\"", AFileName));
  }
}

TFileStream::~TFileStream() {
  if (FFile != nullptr) std::fclose(FFile);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  size_t n = std::fread(Buffer, 1, static_cast<size_t>(Count), FFile);
  // A count of zero means either the end or a failure, and the error flag tells them apart.
  if (n == 0 && std::ferror(FFile)) {
    std::clearerr(FFile);
    throw EStreamError(FormatMsg("Error reading file \"%s\"", FFileName));
  }
  return static_cast<int64_t>(n);
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (FFile == nullptr) throw EStreamError(FormatMsg("Error writing file \"%s\"", FFileName));
  // Zeroed so that a stale value from an earlier call is not reported as the reason.
  errno = 0;
  size_t n = std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile);
  if (n < static_cast<size_t>(Count)) {
    const int err = errno;
    std::clearerr(FFile);
    throw EStreamError(FormatMsg("Error writing file \"%s\": %s", FFileName,
                                 std::string(err != 0 ? std::strerror(err) : "short write")));
  }
  return static_cast<int64_t>(n);
}

void TFileStream::Close() {
  if (FFile == nullptr) return;
  errno = 0;
  const bool flushed = std::fflush(FFile) == 0 && std::ferror(FFile) == 0;
  // Saved before fclose can change it, so a failed flush keeps its own reason.
  int err = errno;
  const bool closed = std::fclose(FFile) == 0;
  if (flushed && !closed) err = errno;
  // The handle is gone even when fclose fails; clearing it before the throw keeps the destructor
  // from closing it twice.
  FFile = nullptr;
  if (!flushed || !closed)
    throw EStreamError(FormatMsg("Error writing file \"%s\": %s", FFileName,
                                 std::string(err != 0 ? std::strerror(err) : "write error")));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // An absolute seek that fails goes to the start; a failed relative one leaves the position
  // alone. ftello gives -1 for a pipe, which ReadAll relies on.
  if (fseeko(FFile, static_cast<off_t>(Offset), whence) != 0 && Origin == soBeginning)
    fseeko(FFile, 0, SEEK_SET);
  return static_cast<int64_t>(ftello(FFile));
}

int64_t TFileStream::GetSize() {
  off_t pos = ftello(FFile);
  fseeko(FFile, 0, SEEK_END);
  off_t size = ftello(FFile);
  fseeko(FFile, pos, SEEK_SET);
  return static_cast<int64_t>(size);
}

}  // namespace tabulon
