// Memory for parsed formulas: their parser objects and tree blocks come from
// chunks carved into size classes, so a file's formulas sit together in
// memory instead of between its cells, and allocating one costs a list pop.
// Freed blocks are kept for the next formulas of the process; blocks larger
// than the biggest class come from the general heap. The sanitizer build
// runs the same pool, with the bytes not handed out poisoned.
#pragma once

#include <cstddef>

namespace tabulon {

void* AllocateFormulaBlock(size_t ASize);
// ASize must be the size given when the block was allocated.
void FreeFormulaBlock(void* ABlock, size_t ASize) noexcept;

}  // namespace tabulon
