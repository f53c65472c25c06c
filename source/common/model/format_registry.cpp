/*
 * Keeps the list of file formats and answers lookups by id, access and file extension, and tests
 * streams for two container signatures. Registration appends an entry and settles its id; the
 * getters by id then go through one search that remembers its last hit. Entries are held by
 * pointer, so reordering the list leaves their addresses, and the remembered one, valid. The free
 * functions near the end forward to a single shared registry, so a change in order made through
 * them is seen by the whole process.
 */
#include "model/format_registry.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/streams.h"
#include "utils/string_utils.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// TsSpreadFormatData

std::string TsSpreadFormatData::GetFileExtension(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetFileExtensionCount()) return {};
  return FileExtensions[static_cast<size_t>(AIndex)];
}

// A format may be registered with an empty reader or writer class; having the factory is what
// counts as access.
bool TsSpreadFormatData::HasAccess(TsSpreadFileAccess AAccess) const {
  switch (AAccess) {
    case faRead:
      return static_cast<bool>(ReaderClass);
    case faWrite:
      return static_cast<bool>(WriterClass);
  }
  return true;
}

// ---------------------------------------------------------------------------
// TsSpreadFormatRegistry

int TsSpreadFormatRegistry::Add(std::unique_ptr<TsSpreadFormatData> AData) {
  // The position returned holds only until a priority request reorders the list; the id is the
  // lasting key.
  FList.push_back(std::move(AData));
  return Count() - 1;
}

int TsSpreadFormatRegistry::IndexOf(TsSpreadFormatID AFormatID) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[static_cast<size_t>(i)]->FormatID == AFormatID) return i;
  return -1;
}

// Tries the entry found last before scanning the list. The acquire load pairs with the release
// store below, and the id is checked on the loaded entry itself, so a thread that sees another's
// result either uses a match or searches again. A failed search stores nullptr, and the next
// lookup scans the list.
const TsSpreadFormatData* TsSpreadFormatRegistry::FindFormatID(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* cached = FCachedData.load(std::memory_order_acquire);
  if (cached != nullptr && cached->FormatID == AFormatID) return cached;
  int idx = IndexOf(AFormatID);
  const TsSpreadFormatData* found = idx < 0 ? nullptr : FList[static_cast<size_t>(idx)].get();
  FCachedData.store(found, std::memory_order_release);
  return found;
}

const TsSpreadFormatData* TsSpreadFormatRegistry::Items(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FList[static_cast<size_t>(AIndex)].get() : nullptr;
}

TsSpreadFormatID TsSpreadFormatRegistry::RegisterSpreadFormat(
    TsSpreadsheetFormat AFormat, TsSpreadReaderClass AReaderClass, TsSpreadWriterClass AWriterClass,
    const std::string& AFormatName, const std::string& ATechnicalName,
    const std::vector<std::string>& AFileExtensions) {
  // Any number of user formats may share sfUser, since each gets its own id below. These checks
  // come before anything is added, so a refused registration leaves the list unchanged.
  if (AFormat != sfUser && IndexOf(static_cast<TsSpreadFormatID>(AFormat)) >= 0)
    throw ETabulon("[RegisterSpreadFormat] Spreadsheet format is already registered.");
  if (AFileExtensions.empty())
    throw ETabulon("[RegisterSpreadFormat] File extensions needed for registering a file format.");
  if (AFormatName.empty() || ATechnicalName.empty())
    throw ETabulon("[RegisterSpreadFormat] File format name is not specified.");

  auto data = std::make_unique<TsSpreadFormatData>();
  data->FormatID = static_cast<TsSpreadFormatID>(AFormat);
  data->FormatName = AFormatName;
  data->TechnicalName = ATechnicalName;
  data->FileExtensions = AFileExtensions;
  data->ReaderClass = AReaderClass;
  data->WriterClass = AWriterClass;
  // Taken before the move, because the id of a user format can be settled only once its position
  // is known.
  TsSpreadFormatData* entry = data.get();
  int p = Add(std::move(data));

  if (AFormat == sfUser) {
    // User formats get negative ids below -10, derived from the list
    // position; a position-derived id that is already taken (possible once
    // positions pass 10) moves further down until it is free.
    TsSpreadFormatID id = -(p <= 10 ? p + 11 : p);
    // The entry is already in the list, so the search below sees it too. Position 0 gives -11 and
    // position 10 gives -21; position 11 gives -11 again and, if that is taken, steps down to -12
    // and on. Candidates start at -11 or lower, so they can't match the placeholder -1.
    entry->FormatID = sfidUnknown;  // not yet a valid id while searching
    while (IndexOf(id) >= 0) --id;
    entry->FormatID = id;
  }
  return entry->FormatID;
}

TsSpreadFormatIDArray TsSpreadFormatRegistry::GetSpreadFormats(
    TsSpreadFileAccess AFileAccess, const TsSpreadFormatIDArray& APriorityFormats) {
  // Walked backwards, since each hit goes to the very front and the last one moved ends up first.
  // With the list A, B, C and priorities C, B, first B moves (B, A, C), then C (C, B, A). Without
  // priorities the list is only read.
  for (auto it = APriorityFormats.rbegin(); it != APriorityFormats.rend(); ++it) {
    int idx = IndexOf(*it);
    if (idx <= 0) continue;  // absent, or already in front
    // Moving the pointer out leaves a null slot, which is erased before the entry goes back in at
    // the front.
    auto entry = std::move(FList[static_cast<size_t>(idx)]);
    FList.erase(FList.begin() + idx);
    FList.insert(FList.begin(), std::move(entry));
  }
  TsSpreadFormatIDArray result;
  for (const auto& data : FList)
    if (data->HasAccess(AFileAccess)) result.push_back(data->FormatID);
  return result;
}

TsSpreadFormatIDArray TsSpreadFormatRegistry::GetSpreadFormatsFromFileName(
    TsSpreadFileAccess AFileAccess, const std::string& AFileName,
    TsSpreadFormatID APriorityFormat) {
  std::string ext = ExtractFileExtLower(AFileName);
  // The priority format is considered first: its entry is swapped to the
  // front for the duration of the search only.
  int q = APriorityFormat != sfidUnknown ? IndexOf(APriorityFormat) : -1;
  // A separate list of pointers, so the priority affects this call alone and the registry keeps
  // its order.
  std::vector<const TsSpreadFormatData*> order;
  order.reserve(FList.size());
  for (const auto& data : FList) order.push_back(data.get());
  // A swap, not a shift: with A, B, C and priority C the order is C, B, A. Position 0 needs no
  // swap, and -1 means no known priority.
  if (q > 0) std::swap(order[0], order[static_cast<size_t>(q)]);

  TsSpreadFormatIDArray result;
  if (ext.empty()) return result;
  for (const TsSpreadFormatData* data : order) {
    if (!data->HasAccess(AFileAccess)) continue;
    for (const std::string& e : data->FileExtensions) {
      // The file name's extension is already in lower case, so only the registered one is
      // converted.
      if (LowerCase(e) == ext) {
        result.push_back(data->FormatID);
        // One match is enough; going on could list the same id twice.
        break;
      }
    }
  }
  return result;
}

// The first extension registered serves as the format's main one, so its order at registration
// matters.
std::string TsSpreadFormatRegistry::GetSpreadFormatExt(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* data = FindFormatID(AFormatID);
  return data != nullptr ? data->GetFileExtension(0) : std::string();
}

std::string TsSpreadFormatRegistry::GetSpreadTechnicalName(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* data = FindFormatID(AFormatID);
  return data != nullptr ? data->TechnicalName : std::string();
}

std::string TsSpreadFormatRegistry::GetSpreadFormatName(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* data = FindFormatID(AFormatID);
  return data != nullptr ? data->FormatName : std::string();
}

// An unknown id gives an empty class, which tests false; check it before calling Create, which is
// then a null pointer.
TsSpreadReaderClass TsSpreadFormatRegistry::GetSpreadReaderClass(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* data = FindFormatID(AFormatID);
  return data != nullptr ? data->ReaderClass : TsSpreadReaderClass{};
}

TsSpreadWriterClass TsSpreadFormatRegistry::GetSpreadWriterClass(TsSpreadFormatID AFormatID) {
  const TsSpreadFormatData* data = FindFormatID(AFormatID);
  return data != nullptr ? data->WriterClass : TsSpreadWriterClass{};
}

// ---------------------------------------------------------------------------
// The process-wide registry and its module-level forms

TsSpreadFormatRegistry& SpreadFormatRegistry() {
  // Built on the first call, so formats can be registered from static initialisers whatever their
  // order.
  static TsSpreadFormatRegistry registry;
  return registry;
}

TsSpreadFormatID RegisterSpreadFormat(TsSpreadsheetFormat AFormat, TsSpreadReaderClass AReaderClass,
                                      TsSpreadWriterClass AWriterClass,
                                      const std::string& AFormatName,
                                      const std::string& ATechnicalName,
                                      const std::vector<std::string>& AFileExtensions) {
  return SpreadFormatRegistry().RegisterSpreadFormat(AFormat, AReaderClass, AWriterClass,
                                                     AFormatName, ATechnicalName, AFileExtensions);
}

// Priorities given here reorder the shared registry, and later calls see the new order.
TsSpreadFormatIDArray GetSpreadFormats(TsSpreadFileAccess AFileAccess,
                                       const TsSpreadFormatIDArray& APriorityFormats) {
  return SpreadFormatRegistry().GetSpreadFormats(AFileAccess, APriorityFormats);
}

TsSpreadFormatIDArray GetSpreadFormatsFromFileName(TsSpreadFileAccess AFileAccess,
                                                   const std::string& AFileName,
                                                   TsSpreadFormatID APriorityFormat) {
  return SpreadFormatRegistry().GetSpreadFormatsFromFileName(AFileAccess, AFileName,
                                                             APriorityFormat);
}

std::string GetSpreadFormatExt(TsSpreadFormatID AFormatID) {
  return SpreadFormatRegistry().GetSpreadFormatExt(AFormatID);
}

std::string GetSpreadTechnicalName(TsSpreadFormatID AFormatID) {
  return SpreadFormatRegistry().GetSpreadTechnicalName(AFormatID);
}

std::string GetSpreadFormatName(TsSpreadFormatID AFormatID) {
  return SpreadFormatRegistry().GetSpreadFormatName(AFormatID);
}

TsSpreadReaderClass GetSpreadReaderClass(TsSpreadFormatID AFormatID) {
  return SpreadFormatRegistry().GetSpreadReaderClass(AFormatID);
}

TsSpreadWriterClass GetSpreadWriterClass(TsSpreadFormatID AFormatID) {
  return SpreadFormatRegistry().GetSpreadWriterClass(AFormatID);
}

// ---------------------------------------------------------------------------

bool HasZipHeader(TStream* AStream) {
  if (AStream == nullptr) return false;
  int64_t pos = AStream->GetPosition();
  bool result = false;
  try {
    AStream->SetPosition(0);
    unsigned char buf[4] = {0, 0, 0, 0};
    int64_t n = AStream->Read(buf, 4);
    // The count is tested as well, so a stream shorter than four bytes is never a match.
    result = n == 4 && buf[0] == 0x50 && buf[1] == 0x4B && buf[2] == 0x03 && buf[3] == 0x04;
  } catch (...) {
    // Restored here too, so a caller that handles the exception finds the stream where it left it.
    AStream->SetPosition(pos);
    throw;
  }
  AStream->SetPosition(pos);
  return result;
}

bool HasCompoundFileHeader(TStream* AStream) {
  if (AStream == nullptr) return false;
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  const int64_t pos = AStream->GetPosition();
  unsigned char buf[8] = {0};
  int64_t n = 0;
  try {
    AStream->SetPosition(0);
    n = AStream->Read(buf, 8);
  } catch (...) {
    AStream->SetPosition(pos);
    throw;
  }
  AStream->SetPosition(pos);
  // The bytes are compared only after a full read of 8; a shorter stream gives false.
  return n == 8 && std::memcmp(buf, kSignature, 8) == 0;
}

}  // namespace tabulon
