// Reading the colour scheme of the theme part into fixed slots.
#include "xlsx/xlsx_reader_theme.h"

#include <pugixml.hpp>

#include "utils/colors.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

// The part of a qualified name after its prefix ("a:dk1" -> "dk1").
std::string_view LocalName(std::string_view AName) {
  size_t p = AName.find(':');
  return p == std::string_view::npos ? AName : AName.substr(p + 1);
}

// Exactly six hexadecimal digits RRGGBB.
bool ParseRGB(const char* AText, TsColor& AColor) {
  std::string_view s(AText);
  uint32_t v = 0;
  if (s.size() != 6 || !TryHexStrToUInt32(s, v)) return false;
  AColor = LongRGBToExcelPhysical(v);
  return true;
}

// The value of a colour form inside a scheme element; false when the form is
// unknown or its value is unreadable.
bool ReadSchemeColor(const pugi::xml_node& AForm, TsColor& AColor) {
  std::string_view form = LocalName(AForm.name());
  if (form == "srgbClr") return ParseRGB(AForm.attribute("val").value(), AColor);
  if (form == "sysClr") {
    if (ParseRGB(AForm.attribute("lastClr").value(), AColor)) return true;
    // Without the last value the system colour's usual meaning is taken.
    std::string_view val = AForm.attribute("val").value();
    if (val == "windowText") return AColor = scBlack, true;
    if (val == "window") return AColor = scWhite, true;
    return false;
  }
  return false;
}

}  // namespace

int ThemeColorSlot(std::string_view AElementName) {
  std::string_view local = LocalName(AElementName);
  for (int i = 0; i < THEME_COLOR_COUNT; ++i)
    if (local == THEME_SCHEME_ELEMENTS[i]) return i;
  return -1;
}

void ReadThemeColors(TsOOXMLReadContext& AContext, const pugi::xml_document& AThemeDoc) {
  AContext.ThemeColors.assign(THEME_COLOR_COUNT, scBlack);
  for (int i = 0; i < THEME_COLOR_COUNT; ++i) AContext.ThemeColors[i] = DefaultThemeColor(i);

  pugi::xml_node root = AThemeDoc.document_element();
  if (LocalName(root.name()) != "theme") return;
  for (pugi::xml_node elements : root.children()) {
    if (elements.type() != pugi::node_element || LocalName(elements.name()) != "themeElements")
      continue;
    for (pugi::xml_node scheme : elements.children()) {
      if (scheme.type() != pugi::node_element || LocalName(scheme.name()) != "clrScheme") continue;
      for (pugi::xml_node entry : scheme.children()) {
        if (entry.type() != pugi::node_element) continue;
        int slot = ThemeColorSlot(entry.name());
        if (slot < 0) continue;
        // The colour form is the first element child; whitespace text before
        // it does not count.
        pugi::xml_node form = entry.find_child(
            [](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        TsColor color;
        if (form && ReadSchemeColor(form, color)) AContext.ThemeColors[slot] = color;
      }
      return;  // the first colour scheme is the theme's
    }
  }
}

}  // namespace tabulon
