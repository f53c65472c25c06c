// Pieces of the styles part that other parts repeat: fonts (also the run
// fonts of rich text) and colours.
#pragma once

#include <string_view>

#include "core/core_types.h"

namespace tabulon {

class TsXmlWriter;

// A font as "font" (styles part, AStyleNode) or as a run's "rPr".
void WriteFont(TsXmlWriter& AXml, const TsFont& AFont, bool AStyleNode);
// The attributes of a colour element: rgb="FFRRGGBB", indexed="n" for a
// palette colour, auto="1" for scTransparent; nothing for scNotDefined.
void WriteColorAttrs(TsXmlWriter& AXml, TsColor AColor);
// "<AElement .../>" with the colour's attributes; nothing for scNotDefined.
void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, TsColor AColor);

}  // namespace tabulon
