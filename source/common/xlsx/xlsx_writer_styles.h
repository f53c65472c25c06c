// Pieces of the styles part that other parts repeat: fonts (also the run
// fonts of rich text) and colours.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/core_types.h"

namespace tabulon {

class TsXmlWriter;

// Colours as the file read named them (theme="4" tint="0.4", indexed="10"),
// by the colour they gave (TsKeptPackage::ColorSources): such a colour is
// written as that reference again, so it keeps following the theme and the
// palette. nullptr: every colour as RGB.
using TsColorSources = std::map<TsColor, std::string>;

// A font as "font" (styles part, AStyleNode) or as a run's "rPr".
void WriteFont(TsXmlWriter& AXml, const TsFont& AFont, bool AStyleNode,
               const TsColorSources* ASources = nullptr);
// The attributes of a colour element: rgb="FFRRGGBB", indexed="n" for a
// palette colour, auto="1" for scTransparent; nothing for scNotDefined.
void WriteColorAttrs(TsXmlWriter& AXml, TsColor AColor, const TsColorSources* ASources = nullptr);
// A colour of a font, fill or border: a theme colour as theme="n" (with
// tint="t"), a palette colour as indexed="n", as the file named them; a plain
// colour as such, even where it equals a colour that the file named by
// reference.
void WriteColorAttrs(TsXmlWriter& AXml, const TsColorValue& AColor,
                     const TsColorSources* ASources = nullptr);
// "<AElement .../>" with the colour's attributes; nothing for scNotDefined.
void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, TsColor AColor,
                       const TsColorSources* ASources = nullptr);
void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, const TsColorValue& AColor,
                       const TsColorSources* ASources = nullptr);

}  // namespace tabulon
