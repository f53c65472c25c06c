#include "core/buffered_stream.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tabulon {

int64_t DEFAULT_STREAM_BUFFER_SIZE = 1048576;

namespace {

// A fresh, uniquely named temporary file (created empty, so that no other
// process can claim the name between choosing and opening it).
std::string MakeTempFileName() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string templ = (dir / "tabulonXXXXXX.~abc").string();
  int fd = mkstemps(templ.data(), 5);
  if (fd < 0) throw EStreamError(FormatMsg("Unable to create file \"%s\"", templ));
  close(fd);
  return templ;
}

}  // namespace

TBufStream::TBufStream(const std::string& ATempFile, bool AKeepFile, int64_t ABufSize)
    : FBufSize(ABufSize == USE_DEFAULT_BUFFER_SIZE ? DEFAULT_STREAM_BUFFER_SIZE : ABufSize),
      FKeepTmpFile(AKeepFile),
      FFileName(ATempFile),
      FFileMode(fmCreate) {}

TBufStream::TBufStream(const std::string& AFileName, uint16_t AMode, int64_t ABufSize)
    : FBufSize(ABufSize == USE_DEFAULT_BUFFER_SIZE ? DEFAULT_STREAM_BUFFER_SIZE : ABufSize),
      FKeepTmpFile((AMode & 0xFF01) != 0),
      FFileName(AFileName),
      FFileMode(AMode) {}

TBufStream::~TBufStream() {
  try {
    if (FKeepTmpFile) FlushBuffer();
  } catch (...) {
    // A destructor must not throw; the data that could not be written is lost
    // only when the caller did not flush explicitly.
  }
  bool remove = !FKeepTmpFile && !FFileName.empty() && IsWritingMode() && FCreatedFile;
  FFileStream.reset();
  if (remove) std::remove(FFileName.c_str());
}

void TBufStream::CreateFileStream() {
  if (FFileStream) return;
  if (FFileName.empty()) FFileName = MakeTempFileName();
  FFileStream = std::make_unique<TFileStream>(FFileName, FFileMode);
  FCreatedFile = (FFileMode & 0xFF00) == fmCreate;
  FFileStreamSize = FFileStream->GetSize();
}

// Makes the window start at APos and fills it from the file (read cache).
void TBufStream::FillBuffer(int64_t APos) {
  FlushBuffer();
  CreateFileStream();
  FBuffer.clear();
  FFileStreamPos = APos;
  FBufPos = 0;
  int64_t n = std::min(FBufSize, FFileStreamSize - APos);
  if (n > 0) {
    FBuffer.resize(static_cast<size_t>(n));
    FFileStream->Seek(APos, soBeginning);
    int64_t got = FFileStream->Read(FBuffer.data(), n);
    FBuffer.resize(static_cast<size_t>(std::max<int64_t>(0, got)));
  }
}

// Writes unsaved buffered bytes to the file. The logical position stays.
void TBufStream::FlushBuffer() {
  if (FBuffer.empty() || FBufWritten) return;
  CreateFileStream();
  FFileStream->Seek(FFileStreamPos, soBeginning);
  FFileStream->WriteBuffer(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
  FFileStreamSize =
      std::max(FFileStreamSize, FFileStreamPos + static_cast<int64_t>(FBuffer.size()));
  FBufWritten = true;
  // Keep the logical position; the window now starts there, empty.
  FFileStreamPos += FBufPos;
  FBufPos = 0;
  FBuffer.clear();
}

void TBufStream::Close() {
  FlushBuffer();
  // A created file exists afterwards even when it stayed empty.
  if (IsWritingMode()) CreateFileStream();
  if (FFileStream) FFileStream->Close();
}

int64_t TBufStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (FBufPos + Count < FBufSize) {
    size_t end = static_cast<size_t>(FBufPos + Count);
    if (end > FBuffer.size()) FBuffer.resize(end);
    std::memcpy(FBuffer.data() + FBufPos, Buffer, static_cast<size_t>(Count));
    FBufPos += Count;
    FBufWritten = false;
    return Count;
  }
  // Too big for the buffer: write what is buffered, then these bytes straight
  // to the file at the current position.
  int64_t p = FFileStreamPos + FBufPos;
  FlushBuffer();
  CreateFileStream();
  FBuffer.clear();
  FFileStream->Seek(p, soBeginning);
  int64_t n = FFileStream->Write(Buffer, Count);
  FFileStreamPos = p + std::max<int64_t>(0, n);
  FBufPos = 0;
  FFileStreamSize = std::max(FFileStreamSize, FFileStreamPos);
  return n;
}

int64_t TBufStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t p = FFileStreamPos + FBufPos;
  int64_t inBuf = static_cast<int64_t>(FBuffer.size()) - FBufPos;
  if (inBuf >= Count || (!FFileStream && inBuf > 0) || (!FFileStream && IsWritingMode())) {
    int64_t n = std::max<int64_t>(0, std::min(Count, inBuf));
    if (n > 0) std::memcpy(Buffer, FBuffer.data() + FBufPos, static_cast<size_t>(n));
    FBufPos += n;
    return n;
  }
  FlushBuffer();
  if (Count >= FBufSize || IsWritingMode()) {
    // Large reads (and reads while writing) go straight to the file.
    CreateFileStream();
    FBuffer.clear();
    FFileStream->Seek(p, soBeginning);
    int64_t n = FFileStream->Read(Buffer, Count);
    FFileStreamPos = p + n;
    FBufPos = 0;
    return n;
  }
  FillBuffer(p);
  int64_t n = std::min<int64_t>(Count, static_cast<int64_t>(FBuffer.size()));
  if (n > 0) std::memcpy(Buffer, FBuffer.data(), static_cast<size_t>(n));
  FBufPos = n;
  return n;
}

int64_t TBufStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t cur = FFileStreamPos + FBufPos;
  int64_t n = Origin == soBeginning ? Offset
              : Origin == soCurrent ? cur + Offset
                                    : GetSize() + Offset;
  if (n < 0) n = 0;
  // Inside the buffered window (or at its end): move inside the buffer only.
  if (n >= FFileStreamPos && n <= FFileStreamPos + static_cast<int64_t>(FBuffer.size())) {
    FBufPos = n - FFileStreamPos;
    return n;
  }
  FlushBuffer();
  FBuffer.clear();
  FFileStreamPos = n;
  FBufPos = 0;
  return n;
}

int64_t TBufStream::GetSize() {
  int64_t window = FFileStreamPos + static_cast<int64_t>(FBuffer.size());
  if (!IsWritingMode()) CreateFileStream();
  return std::max(FFileStreamSize, window);
}

}  // namespace tabulon
