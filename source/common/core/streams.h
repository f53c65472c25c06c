// Seekable byte streams: the abstract base, a memory stream and a file stream.
// Readers and writers take any of them (and the buffered stream) alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/core_types.h"

namespace tabulon {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// File open modes.
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareDenyNone = 0x0040;  // accepted, no effect here

// Raised when a file cannot be created, opened, read or written.
class EStreamError : public ETabulon {
 public:
  using ETabulon::ETabulon;
};

class TStream {
 public:
  virtual ~TStream() = default;
  // Return the number of bytes transferred (0 at the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t GetSize();

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t APos) { Seek(APos, soBeginning); }
  // Reads or writes exactly Count bytes; throws EStreamError otherwise.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  void WriteString(const std::string& S) { WriteBuffer(S.data(), static_cast<int64_t>(S.size())); }
  // Everything from the current position to the end.
  std::string ReadAll();
  // Copies Count bytes (all remaining when Count is 0) from ASource.
  int64_t CopyFrom(TStream& ASource, int64_t Count);
};

// Sets the stream's position to 0 when there is a stream.
inline void ResetStream(TStream* AStream) {
  if (AStream != nullptr) AStream->SetPosition(0);
}

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string AData) : FData(std::move(AData)) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }

  const char* Memory() const { return FData.data(); }
  std::string& Data() { return FData; }
  const std::string& Data() const { return FData; }
  void SetSize(int64_t ASize);
  void Clear() {
    FData.clear();
    FPos = 0;
  }
  void LoadFromFile(const std::string& AFileName);
  void SaveToFile(const std::string& AFileName) const;

 private:
  std::string FData;
  int64_t FPos = 0;
};

class TFileStream : public TStream {
 public:
  TFileStream(const std::string& AFileName, uint16_t AMode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  const std::string& FileName() const { return FFileName; }
  // Writes out what is buffered and closes the file; raises EStreamError
  // naming the reason (a full disk, a file-size limit) when that fails.
  // The destructor closes too, but cannot report a failure. Nothing may be
  // read or written after Close.
  void Close();

 private:
  std::string FFileName;
  std::FILE* FFile = nullptr;
};

}  // namespace tabulon
