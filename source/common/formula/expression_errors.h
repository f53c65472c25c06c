// Exceptions of the formula library: the scanner's, the parser's and the
// calculation's. Each carries its message text only.
#pragma once

#include "core/core_types.h"

namespace tabulon {

class EExprScanner : public ETabulon {
 public:
  using ETabulon::ETabulon;
  template <typename... Args>
  static EExprScanner CreateFmt(const char* fmt, const Args&... args) {
    return EExprScanner(FormatMsg(fmt, args...));
  }
};

class EExprParser : public ETabulon {
 public:
  using ETabulon::ETabulon;
  template <typename... Args>
  static EExprParser CreateFmt(const char* fmt, const Args&... args) {
    return EExprParser(FormatMsg(fmt, args...));
  }
};

class ECalcEngine : public ETabulon {
 public:
  using ETabulon::ETabulon;
  template <typename... Args>
  static ECalcEngine CreateFmt(const char* fmt, const Args&... args) {
    return ECalcEngine(FormatMsg(fmt, args...));
  }
};

}  // namespace tabulon
