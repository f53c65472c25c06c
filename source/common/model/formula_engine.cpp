// The installed formula engine (see formula_engine.h).
#include "model/formula_engine.h"

namespace tabulon {

namespace {
TsFormulaEngine* GFormulaEngine = nullptr;
}

void RegisterFormulaEngine(TsFormulaEngine* AEngine) { GFormulaEngine = AEngine; }

TsFormulaEngine* GetFormulaEngine() { return GFormulaEngine; }

}  // namespace tabulon
