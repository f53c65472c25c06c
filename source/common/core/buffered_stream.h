// A seekable stream that keeps up to a fixed number of bytes in memory and
// spills the rest into a file. Small workbooks never touch the disk: no file
// exists until the data outgrows the buffer.
#pragma once

#include <memory>
#include <string>

#include "core/streams.h"

namespace tabulon {

// Process-wide default buffer size, used for a buffer size of 0xFFFFFFFF.
extern int64_t DEFAULT_STREAM_BUFFER_SIZE;
inline constexpr int64_t USE_DEFAULT_BUFFER_SIZE = 0xFFFFFFFF;

class TBufStream : public TStream {
 public:
  // A temporary stream: ATempFile may be empty (a unique temporary name is
  // made when the file is needed). With AKeepFile the file survives.
  explicit TBufStream(const std::string& ATempFile = "", bool AKeepFile = false,
                      int64_t ABufSize = USE_DEFAULT_BUFFER_SIZE);
  // A stream over a named file opened with AMode (fmCreate, fmOpenRead, ...).
  TBufStream(const std::string& AFileName, uint16_t AMode,
             int64_t ABufSize = USE_DEFAULT_BUFFER_SIZE);
  ~TBufStream() override;
  TBufStream(const TBufStream&) = delete;
  TBufStream& operator=(const TBufStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;

  // Writing mode: created or opened write-only (mode masked with 0xFF01).
  bool IsWritingMode() const { return (FFileMode & 0xFF01) != 0; }
  void FlushBuffer();
  // Flushes and closes the file, raising EStreamError when that fails.
  void Close();
  bool HasFile() const { return FFileStream != nullptr; }
  const std::string& FileName() const { return FFileName; }

 private:
  void CreateFileStream();
  void FillBuffer(int64_t APos);

  std::unique_ptr<TFileStream> FFileStream;
  std::string FBuffer;  // the bytes of the window [FFileStreamPos, +size)
  int64_t FBufPos = 0;  // position inside the window
  int64_t FFileStreamPos = 0;
  int64_t FFileStreamSize = 0;
  bool FBufWritten = true;  // the file holds everything the buffer holds
  int64_t FBufSize;
  bool FKeepTmpFile;
  bool FCreatedFile = false;
  std::string FFileName;
  uint16_t FFileMode;
};

}  // namespace tabulon
