// HTML character references: named ("&amp;"), decimal ("&#38;") and
// hexadecimal ("&#x26;") references of the characters in the entity table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

struct TsHTMLEntity {
  const char* E;   // name, case-sensitive ("Aring" differs from "aring")
  const char* Ch;  // the character, UTF-8 (empty for the invisible marks)
  uint16_t N;      // code number
};

// The entity table (251 entries in a fixed order).
const TsHTMLEntity* HTMLEntities(int& ACount);

// Looks at the text after an "&": true when it starts with a table entry's
// name, "#" and its decimal number, or "#x" and its hexadecimal number,
// followed by ";". AEntity receives the entry and ALength the number of
// bytes of the reference after the "&" (";" included).
bool IsHTMLEntity(std::string_view P, TsHTMLEntity& AEntity, size_t& ALength);
bool IsHTMLEntity(std::string_view P, TsHTMLEntity& AEntity);
// Replaces every reference of a table entry by its character; other "&"
// stay as they are. "&nbsp;" gives an ordinary space.
std::string RemoveHTMLEntities(std::string_view AText);

}  // namespace tabulon
