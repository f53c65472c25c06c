// Small fake file formats registered in the process-wide registry for the
// workbook's reading and writing tests (no real format is linked into the
// model tests):
//   id 0 "Alpha" (.alp):  header "ALPHA"; the reader also accepts "alpha"
//   id 1 "Beta"  (.bet):  header "BETA" or "FLAKY"; reader accepts both
//   id 3 "Flaky" (.flk):  header "FLAKY"; its reader always fails
// Each reader puts its lines into a sheet named after the format, one line
// per row of column A. Alpha also has a writer (one line per cell of A).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "core/streams.h"
#include "model/format_registry.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon::testing {

// What the last reader saw of the workbook's state while it ran.
struct ReadObservation {
  int Calls = 0;
  TsReadWriteFlag Flag = rwfNormal;
  bool NotificationsEnabled = true;
};
inline ReadObservation& LastRead() {
  static ReadObservation obs;
  return obs;
}

inline bool StartsWith(TStream* AStream, const std::string& APrefix) {
  std::string buf(APrefix.size(), '\0');
  AStream->SetPosition(0);
  int64_t n = AStream->Read(buf.data(), static_cast<int64_t>(buf.size()));
  return n == static_cast<int64_t>(buf.size()) && buf == APrefix;
}

template <int Kind>
class FakeReader : public TsCustomSpreadReader {
 public:
  explicit FakeReader(TsWorkbook* AWorkbook) : TsCustomSpreadReader(AWorkbook) {
    AddBuiltinNumFormats();
  }
  static bool CheckFileFormat(TStream* AStream) {
    if (Kind == 0) return StartsWith(AStream, "ALPHA");
    if (Kind == 1) return StartsWith(AStream, "BETA") || StartsWith(AStream, "FLAKY");
    return StartsWith(AStream, "FLAKY");
  }
  void ReadFromStrings(const TsStringList& AStrings, TsStreamParams) override {
    ReadObservation& obs = LastRead();
    ++obs.Calls;
    obs.Flag = FWorkbook->GetReadWriteFlag();
    obs.NotificationsEnabled = FWorkbook->NotificationsEnabled();
    std::string first = AStrings.empty() ? std::string() : AStrings[0];
    static const char* kNames[] = {"Alpha", "Beta", "Flaky"};
    TsWorksheet* sheet = FWorkbook->AddWorksheet(kNames[Kind]);
    if (Kind == 2) throw ETabulonReader("flaky reader failed");
    bool ok = Kind == 0 ? (first.rfind("ALPHA", 0) == 0 || first.rfind("alpha", 0) == 0)
                        : (first.rfind("BETA", 0) == 0 || first.rfind("FLAKY", 0) == 0);
    if (!ok) throw ETabulonReader("not my format");
    for (size_t i = 0; i < AStrings.size(); ++i)
      sheet->WriteText(static_cast<uint32_t>(i), 0, AStrings[i]);
  }
};

class FakeWriter : public TsCustomSpreadWriter {
 public:
  explicit FakeWriter(TsWorkbook* AWorkbook) : TsCustomSpreadWriter(AWorkbook) {
    AddBuiltinNumFormats();
  }
  void WriteToStrings(TsStringList& AStrings, TsStreamParams) override {
    TsWorksheet* sheet = FWorkbook->GetFirstWorksheet();
    if (sheet == nullptr) return;
    for (TCell* cell : sheet->Cells.GetEnumerator()) AStrings.push_back(cell->UTF8StringValue);
  }
};

inline void RegisterFakeFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterSpreadFormat(sfExcel2, SpreadReaderClassOf<FakeReader<0>>(),
                         SpreadWriterClassOf<FakeWriter>(), "Alpha", "ALPHA", {".alp"});
    RegisterSpreadFormat(sfExcel5, SpreadReaderClassOf<FakeReader<1>>(), TsSpreadWriterClass{},
                         "Beta", "BETA", {".bet"});
    RegisterSpreadFormat(sfExcelXML, SpreadReaderClassOf<FakeReader<2>>(), TsSpreadWriterClass{},
                         "Flaky", "FLAKY", {".flk"});
  });
}

// A scratch folder removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tabulon_wb_XXXXXX").string();
    char* p = mkdtemp(templ.data());
    FPath = p != nullptr ? p : templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string File(const std::string& AName, const std::string& AContent) const {
    std::string path = FPath + "/" + AName;
    std::ofstream(path, std::ios::binary) << AContent;
    return path;
  }
  std::string Path(const std::string& AName) const { return FPath + "/" + AName; }

 private:
  std::string FPath;
};

inline std::string ReadFileText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tabulon::testing
