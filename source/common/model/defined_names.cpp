/*
 * Keeps defined names in a flat list, where a name is identified by its text together with its
 * scope, and updates them when sheets are renamed or removed. Lookup tries the given sheet's scope
 * first and then the null scope, which serves all sheets. Renaming rewrites formula text in one
 * pass from left to right, copying everything except matching sheet prefixes.
 */
#include "model/defined_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "utils/cell_references.h"
#include "utils/string_utils.h"

namespace tabulon {

int TsDefinedNames::Find(const std::string& AName, const TsWorksheet* AScope) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Scope == AScope && SameTextUTF8(FItems[i].Name, AName))
      return static_cast<int>(i);
  return -1;
}

// An existing name of the same scope is overwritten in place and keeps its index.
int TsDefinedNames::Add(const TsDefinedName& AName) {
  int idx = Find(AName.Name, AName.Scope);
  if (idx >= 0) {
    FItems[static_cast<size_t>(idx)] = AName;
    return idx;
  }
  FItems.push_back(AName);
  return Count() - 1;
}

// The pointer leads into FItems, so adding or removing names may invalidate it.
const TsDefinedName* TsDefinedNames::Resolve(const std::string& AName,
                                             const TsWorksheet* ASheet) const {
  if (ASheet != nullptr) {
    int idx = Find(AName, ASheet);
    if (idx >= 0) return &FItems[static_cast<size_t>(idx)];
  }
  int idx = Find(AName, nullptr);
  return idx >= 0 ? &FItems[static_cast<size_t>(idx)] : nullptr;
}

void TsDefinedNames::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
}

namespace {

bool IsNameChar(char AChar) {
  // The cast is needed because isalnum is undefined for negative values. Bytes from 0x80 count as
  // name characters, so UTF-8 names are not cut apart.
  const unsigned char c = static_cast<unsigned char>(AChar);
  return c >= 0x80 || std::isalnum(c) || c == '_' || c == '.' || c == '\\';
}

// Whether a name may start after this character: after an operator, a
// separator or a blank ("$Data!B2" and "x]Data!B2" name other sheets than
// "Data").
bool StartsAWord(char APrev) {
  // strchr also finds the terminating zero of its string, hence the separate test for '\0'.
  return std::strchr(" \t\r\n(),;:+-*/^&=<>{}%@", APrev) != nullptr && APrev != '\0';
}

}  // namespace

std::string RenameSheetInFormula(const std::string& AFormula, const std::string& AOld,
                                 const std::string& ANew) {
  const std::string quotedNew = QuoteSheetNameIfNeeded(ANew);
  std::string out;
  size_t i = 0;
  const size_t n = AFormula.size();
  while (i < n) {
    const char c = AFormula[i];
    if (c == '"') {  // a string literal, with "" inside
      size_t j = i + 1;
      // A doubled quote is skipped as a pair, so the literal ends only at a single quote or at the
      // end of the formula.
      while (j < n && !(AFormula[j] == '"' && (j + 1 >= n || AFormula[j + 1] != '"')))
        j += AFormula[j] == '"' ? 2 : 1;
      out.append(AFormula, i, std::min(n, j + 1) - i);
      i = j + 1;
    } else if (c == '\'') {  // a quoted sheet name, with '' inside
      std::string name;
      size_t j = i + 1;
      while (j < n) {
        if (AFormula[j] == '\'') {
          if (j + 1 < n && AFormula[j + 1] == '\'') {
            name += '\'';
            j += 2;
            continue;
          }
          break;
        }
        name += AFormula[j++];
      }
      // The name is compared with its doubled apostrophes already undone, so 'It''s'!A1 matches
      // the sheet It's.
      if (j < n && j + 1 < n && AFormula[j + 1] == '!' && SameTextUTF8(name, AOld))
        out += quotedNew;
      else
        out.append(AFormula, i, std::min(n, j + 1) - i);
      i = j + 1;
    } else if (IsNameChar(c) && (i == 0 || StartsAWord(AFormula[i - 1]))) {
      size_t j = i;
      while (j < n && IsNameChar(AFormula[j])) ++j;
      const std::string word = AFormula.substr(i, j - i);
      // Only a word followed by '!' is replaced: renaming Data to Sales turns Data!B2+Data into
      // Sales!B2+Data.
      out += j < n && AFormula[j] == '!' && SameTextUTF8(word, AOld) ? quotedNew : word;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

void TsDefinedNames::RenameSheetReferences(const std::string& AOldName,
                                           const std::string& ANewName) {
  if (AOldName.empty() || AOldName == ANewName) return;
  for (TsDefinedName& d : FItems) d.RefersTo = RenameSheetInFormula(d.RefersTo, AOldName, ANewName);
}

void TsDefinedNames::RemoveScope(const TsWorksheet* ASheet) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [ASheet](const TsDefinedName& n) { return n.Scope == ASheet; }),
               FItems.end());
}

}  // namespace tabulon
