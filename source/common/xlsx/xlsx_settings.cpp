#include "xlsx/xlsx_settings.h"

namespace tabulon {

TXLSXSettings XLSXSettings;

}  // namespace tabulon
