/*
 * Opens a compound file held in memory and copies streams out of it by name. The constructor
 * parses in a fixed order, as each step needs the one before: header, allocation table, directory,
 * then the mini allocation table and the mini stream. ReadStream then looks up an entry in the
 * tree below the root and lets ReadChain collect its sectors, from the file or from the mini
 * stream depending on the size. The checks throw through Raise, so a constructor that returns
 * leaves the tables filled, and the const methods only read them.
 */
#include "xlsx/cfb_reader.h"

#include <algorithm>
#include <cstring>

#include "core/core_types.h"
#include "core/text_format.h"

namespace tabulon {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// Links above this value are marks rather than sector numbers.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

[[noreturn]] void Raise(const std::string& AWhat) {
  throw ETabulonReader(FormatMsg("Broken compound file: %s", AWhat));
}

// Built byte by byte, low byte first, so neither the alignment of the data nor the byte order of
// the machine matters.
uint16_t U16(const uint8_t* AP) { return static_cast<uint16_t>(AP[0] | (AP[1] << 8)); }
uint32_t U32(const uint8_t* AP) {
  return static_cast<uint32_t>(AP[0]) | (static_cast<uint32_t>(AP[1]) << 8) |
         (static_cast<uint32_t>(AP[2]) << 16) | (static_cast<uint32_t>(AP[3]) << 24);
}
uint64_t U64(const uint8_t* AP) {
  return static_cast<uint64_t>(U32(AP)) | (static_cast<uint64_t>(U32(AP + 4)) << 32);
}

char16_t FoldCase(char16_t AC) { return AC >= u'a' && AC <= u'z' ? AC - u'a' + u'A' : AC; }

}  // namespace

bool HasCompoundFileSignature(std::string_view AData) {
  return AData.size() >= 8 && std::memcmp(AData.data(), kSignature, 8) == 0;
}

TsCompoundFile::TsCompoundFile(std::string_view AData) : FData(AData) {
  // 512 bytes cover the header fields read below, up to the end of the 109-entry list at 0x4C + 4
  // x 109 = 512.
  if (!HasCompoundFileSignature(AData) || AData.size() < 512) Raise("no compound-file header");
  const auto* h = reinterpret_cast<const uint8_t*>(AData.data());
  const uint16_t major = U16(h + 0x1A);
  const uint16_t shift = U16(h + 0x1E);
  if (U16(h + 0x1C) != 0xFFFE) Raise("wrong byte order mark");
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
    Raise(FormatMsg("unsupported version %s with sector size 2^%s", std::to_string(major),
                    std::to_string(shift)));
  FSectorSize = 1u << shift;
  if (U16(h + 0x20) != 6) Raise("unsupported mini sector size");
  FMiniSectorSize = 64;
  FMiniCutoff = U32(h + 0x38);
  if (FMiniCutoff != 4096) Raise("unsupported mini stream cutoff");
  // Rounded up, so a partial last sector counts: 1500 bytes with 512-byte sectors give 2. This is
  // only an upper bound; Sector still tests that the full sector is present.
  FSectorCount = static_cast<uint32_t>(
      std::min<uint64_t>((AData.size() - 512 + FSectorSize - 1) / FSectorSize, kMaxRegularSector));
  if (major == 4 && AData.size() < FSectorSize) Raise("the file is truncated");

  // The allocation table: its sectors are listed in the header (109) and
  // then in a chain of DIFAT sectors.
  const uint32_t fatSectors = U32(h + 0x2C);
  // Bounds the lists below by the file's real size before memory is reserved for them.
  if (fatSectors > FSectorCount) Raise("more allocation sectors than the file holds");
  std::vector<uint32_t> fatList;
  for (uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
    fatList.push_back(U32(h + 0x4C + 4 * i));
  uint32_t difat = U32(h + 0x44);
  // The last slot of a DIFAT sector links to the next one, leaving 127 entries in a 512-byte
  // sector.
  const uint32_t perDifat = FSectorSize / 4 - 1;
  for (uint32_t hops = 0; fatList.size() < fatSectors; ++hops) {
    // The hop limit ends a chain that loops back on itself.
    if (difat > kMaxRegularSector || hops > FSectorCount) Raise("the DIFAT chain is broken");
    const uint8_t* s = Sector(difat);
    for (uint32_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
      fatList.push_back(U32(s + 4 * i));
    difat = U32(s + 4 * perDifat);
  }
  FFat.reserve(static_cast<size_t>(fatSectors) * (FSectorSize / 4));
  // The order of the list matters: joined in this order, FFat[n] is the link from sector n to the
  // next sector of its chain.
  for (uint32_t sec : fatList) {
    const uint8_t* s = Sector(sec);
    for (uint32_t i = 0; i < FSectorSize / 4; ++i) FFat.push_back(U32(s + 4 * i));
  }

  // The directory: 128-byte entries in a chain of sectors.
  std::string dir = ReadChain(FFat, U32(h + 0x30), UINT64_MAX, false, "directory");
  for (size_t off = 0; off + 128 <= dir.size(); off += 128) {
    const auto* e = reinterpret_cast<const uint8_t*>(dir.data() + off);
    TEntry entry;
    // The name field is 64 bytes long, so a larger stated length must not run into the fields
    // behind it.
    const uint16_t nameBytes = std::min<uint16_t>(U16(e + 0x40), 64);
    for (uint16_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(U16(e + i));
      if (c == 0) break;
      entry.Name += c;
    }
    entry.Type = e[0x42];
    entry.Left = U32(e + 0x44);
    entry.Right = U32(e + 0x48);
    entry.Child = U32(e + 0x4C);
    entry.Start = U32(e + 0x74);
    // Version 3 takes only the low 32 bits of the size field; the upper half is ignored.
    entry.Size = major == 3 ? U32(e + 0x78) : U64(e + 0x78);
    // Unused entries are kept too, because the sibling and child links are indexes into this list.
    FEntries.push_back(std::move(entry));
  }
  // Later code reads FEntries[0] without a test and relies on this check.
  if (FEntries.empty() || FEntries[0].Type != 5) Raise("no root entry");

  // The mini stream (the root entry's data) and its allocation table.
  const uint32_t miniFatSectors = U32(h + 0x40);
  if (miniFatSectors > FSectorCount) Raise("more mini allocation sectors than the file holds");
  if (miniFatSectors > 0) {
    std::string miniFat =
        ReadChain(FFat, U32(h + 0x3C), static_cast<uint64_t>(miniFatSectors) * FSectorSize, false,
                  "mini allocation table");
    for (size_t i = 0; i + 4 <= miniFat.size(); i += 4)
      FMiniFat.push_back(U32(reinterpret_cast<const uint8_t*>(miniFat.data() + i)));
  }
  // The mini stream itself lies in regular sectors, hence the main table and AMini false. It stays
  // empty for a root of size 0, and a non-empty small stream then fails the size test in
  // ReadChain.
  if (FEntries[0].Size > 0)
    FMiniStream = ReadChain(FFat, FEntries[0].Start, FEntries[0].Size, false, "mini stream");
}

const uint8_t* TsCompoundFile::Sector(uint32_t ASector) const {
  // The header takes the place of one sector, so sector 0 starts at 512 or 4096. The 64-bit
  // product can't overflow.
  const uint64_t off = (static_cast<uint64_t>(ASector) + 1) * FSectorSize;
  if (ASector >= FSectorCount)
    Raise(FormatMsg("sector %s lies beyond the end of the file", std::to_string(ASector)));
  if (off + FSectorSize > FData.size()) Raise("the file is truncated");
  return reinterpret_cast<const uint8_t*>(FData.data() + off);
}

std::string TsCompoundFile::ReadChain(const std::vector<uint32_t>& ATable, uint32_t AStart,
                                      uint64_t ASize, bool AMini, const char* AWhat) const {
  const uint32_t unit = AMini ? FMiniSectorSize : FSectorSize;
  // A chain cannot be longer than the table (a loop would be endless) nor
  // hold more than the file.
  const uint64_t limit = AMini ? FMiniStream.size() : FData.size();
  // Refuses an overlarge stated size before any data is copied.
  if (ASize != UINT64_MAX && ASize > limit)
    Raise(FormatMsg("the %s is larger than the file", std::string(AWhat)));
  const size_t maxHops = AMini ? FMiniStream.size() / unit : FSectorCount;
  std::string out;
  uint32_t sec = AStart;
  for (size_t hops = 0; sec != kEndOfChain; ++hops) {
    // Stops as soon as enough is read, so the rest of the chain is not examined. A size of 0 gives
    // an empty result whatever the start sector is.
    if (ASize != UINT64_MAX && out.size() >= ASize) break;
    // The table bound protects the lookup of the next link; the hop bound catches loops.
    if (sec > kMaxRegularSector || sec >= ATable.size() || hops >= maxHops)
      Raise(FormatMsg("the chain of the %s is broken", std::string(AWhat)));
    if (AMini) {
      const uint64_t off = static_cast<uint64_t>(sec) * unit;
      if (off + unit > FMiniStream.size())
        Raise(FormatMsg("the chain of the %s leaves the mini stream", std::string(AWhat)));
      out.append(FMiniStream, off, unit);
    } else {
      out.append(reinterpret_cast<const char*>(Sector(sec)), unit);
    }
    sec = ATable[sec];
  }
  if (ASize != UINT64_MAX) {
    if (out.size() < ASize) Raise(FormatMsg("the %s is cut short", std::string(AWhat)));
    // Cuts the filling of the last unit: 100 bytes in 64-byte mini sectors are read as 128 and
    // trimmed.
    out.resize(ASize);
  }
  return out;
}

const TsCompoundFile::TEntry* TsCompoundFile::FindRootStream(std::string_view AName) const {
  std::u16string wanted;
  // Each byte of AName becomes one UTF-16 unit, which suits ASCII names.
  for (char c : AName) wanted += FoldCase(static_cast<char16_t>(static_cast<unsigned char>(c)));
  // The children of the root form a tree through the sibling links; each
  // entry is visited once, so a damaged tree cannot loop.
  std::vector<bool> seen(FEntries.size(), false);
  std::vector<uint32_t> todo{FEntries[0].Child};
  while (!todo.empty()) {
    const uint32_t i = todo.back();
    todo.pop_back();
    if (i == kNoStream || i >= FEntries.size() || seen[i]) continue;
    seen[i] = true;
    const TEntry& e = FEntries[i];
    if (e.Type == 2 && e.Name.size() == wanted.size()) {
      bool same = true;
      for (size_t k = 0; k < wanted.size() && same; ++k) same = FoldCase(e.Name[k]) == wanted[k];
      if (same) return &e;
    }
    // Both sides are searched instead of descending by name order, so a wrongly sorted tree still
    // yields its entries. Child links are not followed, which keeps the search at the top level.
    todo.push_back(e.Left);
    todo.push_back(e.Right);
  }
  return nullptr;
}

bool TsCompoundFile::HasStream(std::string_view AName) const {
  return FindRootStream(AName) != nullptr;
}

bool TsCompoundFile::ReadStream(std::string_view AName, std::string& AContents) const {
  const TEntry* e = FindRootStream(AName);
  if (!e) return false;
  // Size alone decides where a stream lives: 4095 bytes are in the mini stream, 4096 in regular
  // sectors. The table and the flag must switch together, as the sector numbers mean different
  // places.
  const bool mini = e->Size < FMiniCutoff;
  AContents = ReadChain(mini ? FMiniFat : FFat, e->Start, e->Size, mini, "stream");
  return true;
}

}  // namespace tabulon
