// A reader of compound files (the structured-storage container that holds
// an encrypted workbook: a small file system of streams in one file). Only
// what reading needs: the streams at the top level, by name. Every sector
// number, chain and size is checked against the file, so a damaged or
// hostile container is a reader error, never a read outside the data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// True when the data begins with the compound-file signature.
bool HasCompoundFileSignature(std::string_view AData);

class TsCompoundFile {
 public:
  // Parses the header, the allocation tables and the directory of the data,
  // which must stay alive and unchanged while the object is used. Raises
  // ETabulonReader "Broken compound file: ..." naming what is wrong.
  explicit TsCompoundFile(std::string_view AData);

  // True when the root storage holds a stream of that name (case ignored,
  // as the container defines names).
  bool HasStream(std::string_view AName) const;
  // The contents of a stream of the root storage; false when there is none.
  bool ReadStream(std::string_view AName, std::string& AContents) const;

 private:
  struct TEntry {
    std::u16string Name;
    uint8_t Type = 0;  // 1 storage, 2 stream, 5 root
    uint32_t Left = 0, Right = 0, Child = 0;
    uint32_t Start = 0;
    uint64_t Size = 0;
  };
  const uint8_t* Sector(uint32_t ASector) const;
  std::string ReadChain(const std::vector<uint32_t>& ATable, uint32_t AStart, uint64_t ASize,
                        bool AMini, const char* AWhat) const;
  const TEntry* FindRootStream(std::string_view AName) const;

  std::string_view FData;
  uint32_t FSectorSize = 512;
  uint32_t FMiniSectorSize = 64;
  uint32_t FMiniCutoff = 4096;
  uint32_t FSectorCount = 0;  // sectors that lie in the file
  std::vector<uint32_t> FFat, FMiniFat;
  std::vector<TEntry> FEntries;
  std::string FMiniStream;
};

}  // namespace tabulon
