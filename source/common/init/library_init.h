// Start-up of the library: registers the built-in file formats and installs
// the formula engine. Call once at program start (further calls do nothing).
#pragma once

namespace tabulon {

void InitializeLibrary();

}  // namespace tabulon
