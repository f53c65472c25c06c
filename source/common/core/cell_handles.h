// The small handles a cell record holds instead of full objects, so that a
// record stays at 32 bytes:
//   TsCellTextRef / TsCellRunsRef  one reference-counted, immutable text with
//                                  its rich-text runs, shared by every cell that
//                                  shows the same string (a file's shared
//                                  strings are stored once, whatever the number
//                                  of cells); seen as a string or as the runs
//   TsCellSheetRef                 the worksheet as a 16-bit number in a
//                                  process-wide table of live worksheets
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

class TsBasicWorksheet;

struct TsRichTextParam {
  int32_t FirstIndex = 0;  // 1-based, in characters (code points)
  int32_t FontIndex = 0;
  int32_t HyperlinkIndex = -1;
  bool operator==(const TsRichTextParam&) const = default;
};
using TsRichTextParams = std::vector<TsRichTextParam>;

namespace detail {

// What a text handle points to; never changed once shared.
struct TsCellTextData {
  std::atomic<uint32_t> Refs{1};
  std::string Text;
  TsRichTextParams Runs;
};

}  // namespace detail

// The shared part of both views of a cell's text: a counted reference to
// text and runs, null for "no text and no runs". Changing either makes a new
// data block, so a change never shows in another cell that shared the text.
class TsCellTextHandle {
 public:
  TsCellTextHandle() = default;
  TsCellTextHandle(const TsCellTextHandle& AOther) : FData(AOther.FData) { AddRef(); }
  TsCellTextHandle(TsCellTextHandle&& AOther) noexcept : FData(AOther.FData) {
    AOther.FData = nullptr;
  }
  TsCellTextHandle& operator=(const TsCellTextHandle& AOther) {
    if (FData != AOther.FData) {
      AOther.AddRef();
      Release();
      FData = AOther.FData;
    }
    return *this;
  }
  TsCellTextHandle& operator=(TsCellTextHandle&& AOther) noexcept {
    if (this != &AOther) {
      Release();
      FData = AOther.FData;
      AOther.FData = nullptr;
    }
    return *this;
  }
  ~TsCellTextHandle() { Release(); }

  const std::string& Text() const { return FData != nullptr ? FData->Text : EmptyText(); }
  const TsRichTextParams& Runs() const { return FData != nullptr ? FData->Runs : EmptyRuns(); }
  // Both text and runs at once (one new block instead of two).
  void Assign(std::string AText, TsRichTextParams ARuns);
  // The same block as AOther: text and runs (a shared string written into a
  // cell costs no copy).
  void Share(const TsCellTextHandle& AOther) { *this = AOther; }
  bool SameData(const TsCellTextHandle& AOther) const { return FData == AOther.FData; }

 protected:
  static const std::string& EmptyText();
  static const TsRichTextParams& EmptyRuns();
  void SetText(std::string AText);
  void SetRuns(TsRichTextParams ARuns);
  void AddRef() const {
    if (FData != nullptr) FData->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release();

  detail::TsCellTextData* FData = nullptr;
};

// The cell's text, used like a const std::string; assigning text keeps the
// runs (as two separate fields would).
class TsCellTextRef : public TsCellTextHandle {
 public:
  using TsCellTextHandle::TsCellTextHandle;
  TsCellTextRef() = default;
  TsCellTextRef(const TsCellTextRef&) = default;
  TsCellTextRef(TsCellTextRef&&) noexcept = default;
  TsCellTextRef& operator=(const TsCellTextRef&) = default;
  TsCellTextRef& operator=(TsCellTextRef&&) noexcept = default;
  ~TsCellTextRef() = default;

  TsCellTextRef& operator=(std::string AText) {
    SetText(std::move(AText));
    return *this;
  }
  TsCellTextRef& operator=(const char* AText) { return *this = std::string(AText); }
  TsCellTextRef& operator=(std::string_view AText) { return *this = std::string(AText); }

  operator const std::string&() const { return Text(); }
  operator std::string_view() const { return Text(); }
  const std::string& Str() const { return Text(); }
  bool empty() const { return Text().empty(); }
  size_t size() const { return Text().size(); }
  size_t length() const { return Text().size(); }
  size_t capacity() const { return Text().capacity(); }
  const char* c_str() const { return Text().c_str(); }
  const char* data() const { return Text().data(); }
  char operator[](size_t AIndex) const { return Text()[AIndex]; }
  std::string::const_iterator begin() const { return Text().begin(); }
  std::string::const_iterator end() const { return Text().end(); }
  std::string substr(size_t APos, size_t ACount = std::string::npos) const {
    return Text().substr(APos, ACount);
  }
  size_t find(std::string_view AText, size_t APos = 0) const { return Text().find(AText, APos); }
  size_t find(char AChar, size_t APos = 0) const { return Text().find(AChar, APos); }
  void clear() { SetText(std::string()); }

  friend bool operator==(const TsCellTextRef& A, std::string_view B) { return A.Text() == B; }
  friend bool operator==(const TsCellTextRef& A, const std::string& B) { return A.Text() == B; }
  friend bool operator==(const TsCellTextRef& A, const char* B) { return A.Text() == B; }
  friend bool operator==(const TsCellTextRef& A, const TsCellTextRef& B) {
    return A.SameData(B) || A.Text() == B.Text();
  }
  friend std::ostream& operator<<(std::ostream& AStream, const TsCellTextRef& AText) {
    return AStream << AText.Text();
  }
  friend std::string operator+(const TsCellTextRef& A, std::string_view B) {
    return A.Text() + std::string(B);
  }
  friend std::string operator+(std::string_view A, const TsCellTextRef& B) {
    return std::string(A) + B.Text();
  }
};

// The runs of the cell's text, used like a const std::vector of runs;
// assigning runs keeps the text.
class TsCellRunsRef : public TsCellTextHandle {
 public:
  using TsCellTextHandle::TsCellTextHandle;
  TsCellRunsRef() = default;
  TsCellRunsRef(const TsCellRunsRef&) = default;
  TsCellRunsRef(TsCellRunsRef&&) noexcept = default;
  TsCellRunsRef& operator=(const TsCellRunsRef&) = default;
  TsCellRunsRef& operator=(TsCellRunsRef&&) noexcept = default;
  ~TsCellRunsRef() = default;

  TsCellRunsRef& operator=(TsRichTextParams ARuns) {
    SetRuns(std::move(ARuns));
    return *this;
  }
  operator const TsRichTextParams&() const { return Runs(); }
  const TsRichTextParams& Get() const { return Runs(); }
  bool empty() const { return Runs().empty(); }
  size_t size() const { return Runs().size(); }
  const TsRichTextParam& operator[](size_t AIndex) const { return Runs()[AIndex]; }
  const TsRichTextParam& front() const { return Runs().front(); }
  const TsRichTextParam& back() const { return Runs().back(); }
  TsRichTextParams::const_iterator begin() const { return Runs().begin(); }
  TsRichTextParams::const_iterator end() const { return Runs().end(); }
  void clear() { SetRuns({}); }
  void push_back(const TsRichTextParam& ARun) {
    TsRichTextParams runs = Runs();
    runs.push_back(ARun);
    SetRuns(std::move(runs));
  }
  friend bool operator==(const TsCellRunsRef& A, const TsRichTextParams& B) {
    return A.Runs() == B;
  }
};

// ---------------------------------------------------------------------------
// Worksheets by number

// Every live worksheet has a number from 1 to 65535 (0 is "none"); a cell
// keeps that number instead of a pointer.
uint16_t RegisterCellSheet(TsBasicWorksheet* ASheet);
void UnregisterCellSheet(uint16_t AId);
TsBasicWorksheet* CellSheetOfId(uint16_t AId);
uint16_t CellSheetIdOf(const TsBasicWorksheet* ASheet);

// The worksheet of a cell, used like a TsBasicWorksheet pointer.
class TsCellSheetRef {
 public:
  TsCellSheetRef() = default;
  TsCellSheetRef(TsBasicWorksheet* ASheet) : FId(CellSheetIdOf(ASheet)) {}  // NOLINT
  TsCellSheetRef& operator=(TsBasicWorksheet* ASheet) {
    FId = CellSheetIdOf(ASheet);
    return *this;
  }
  TsBasicWorksheet* Get() const { return CellSheetOfId(FId); }
  operator TsBasicWorksheet*() const { return Get(); }
  TsBasicWorksheet* operator->() const { return Get(); }
  uint16_t Id() const { return FId; }
  void SetId(uint16_t AId) { FId = AId; }

 private:
  uint16_t FId = 0;
};

}  // namespace tabulon
