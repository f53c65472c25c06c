// The clipboard as the controls see it: named formats, each holding bytes.
// The Qt edge adapts the system clipboard (qt/qt_clipboard.h); tests and
// scripts use the in-memory one.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tabulon {

// The plain-text format every program understands.
inline constexpr const char* CF_PLAIN_TEXT = "text/plain";
inline constexpr const char* CF_CSV = "CSV";

using TsClipboardFormats = std::vector<std::pair<std::string, std::string>>;

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasFormat(const std::string& AFormat) const = 0;
  // The bytes of a format; empty when it is not offered.
  virtual std::string GetFormat(const std::string& AFormat) const = 0;
  // Replaces the whole content, at once, with these formats.
  virtual void SetFormats(const TsClipboardFormats& AFormats) = 0;
};

class TsMemoryClipboard : public IClipboard {
 public:
  bool HasFormat(const std::string& AFormat) const override { return FFormats.count(AFormat) != 0; }
  std::string GetFormat(const std::string& AFormat) const override {
    const auto it = FFormats.find(AFormat);
    return it == FFormats.end() ? std::string() : it->second;
  }
  void SetFormats(const TsClipboardFormats& AFormats) override {
    FFormats.clear();
    for (const auto& [name, bytes] : AFormats) FFormats[name] = bytes;
    ++SetCount;
  }
  // How often the content was replaced.
  int SetCount = 0;

 private:
  std::map<std::string, std::string> FFormats;
};

}  // namespace tabulon
