// Helpers that test programs of several folders share.
#pragma once

#include <functional>
#include <string>

#include "core/core_types.h"

namespace tabulon::testing {

// The message of the exception of type E that AAction raises;
// "<no exception>" when it raises none (another type passes through).
template <class E = ETabulon>
std::string MessageOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace tabulon::testing
