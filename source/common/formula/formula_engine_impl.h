// The formula library's engine behind the model's seam (model/formula_engine.h).
#pragma once

namespace tabulon {

// Installs the formula engine for the whole program (idempotent). Called by
// InitializeLibrary; tests of this library call it directly.
void InstallFormulaEngine();

}  // namespace tabulon
