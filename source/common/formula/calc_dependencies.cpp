// The dependency graph: the reverse index of the blocks formulas read, and
// the marking of dirty formulas.
#include "formula/calc_dependencies.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>

#include "formula/expression_names.h"
#include "formula/expression_parser.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// Keeps, for each sheet, an index from blocks of cells to the formulas that read them, so that a
// change finds its readers without looking at every formula. FormulaAdded collects the blocks a
// formula reads and links each into a hash bucket sized to the block; FormulaRemoved collects them
// again and unlinks them. CellChanged and RangeChanged look up the readers, and Propagate follows
// them from reader to reader through FStack, setting CalcState and filling FDirty. Formulas whose
// reads can't be known beforehand are listed in FVolatile. Nothing is indexed or unlinked while
// FBuilt is false: Invalidate drops the graph and Rebuild makes it anew.
constexpr uint32_t NONE = TsDepBucketMap::NONE;

// The smallest bucket is 8 rows by 2 columns; each level doubles it.
constexpr uint32_t kRowShift0 = 3;
constexpr uint32_t kColShift0 = 1;
// Shifting a 32-bit value by 32 or more is undefined in C++, so the shifts stop at 31.
constexpr uint32_t kMaxShift = 31;

// Level 0 gives 8-row buckets, level 1 gives 16 and so on: RowShift(2) is 5, which is 32 rows.
uint32_t RowShift(uint32_t ALevel) { return std::min(kRowShift0 + ALevel, kMaxShift); }
uint32_t ColShift(uint32_t ALevel) { return std::min(kColShift0 + ALevel, kMaxShift); }

// The smallest level whose buckets hold [A1, A2] in at most two of them.
uint32_t LevelFor(uint32_t A1, uint32_t A2, uint32_t AShift0) {
  uint32_t level = 0;
  // Rows 5 to 20 at level 0 fall in buckets 0 and 2, which is too far apart; at level 1 they fall
  // in 0 and 1, so the level is 1. The loop always finds an answer, because at shift 31 two 32-bit
  // numbers differ by at most one bucket. ForEachDependent and PushReaders rely on this limit when
  // they look just one bucket back.
  while (AShift0 + level < kMaxShift && (A2 >> (AShift0 + level)) - (A1 >> (AShift0 + level)) > 1)
    ++level;
  return level;
}

// Packs the level pair, the row bucket and the column bucket into one key. The level pair is at
// most 28 * 32 + 30 = 926, so it fits in the ten bits from 54 up. Link, Unlink and the lookups
// must all build the key here, or they would miss each other's buckets.
uint64_t BucketKey(uint32_t ALevels, uint32_t ARowBucket, uint32_t AColBucket) {
  uint64_t key = (static_cast<uint64_t>(ALevels) << 54) ^
                 (static_cast<uint64_t>(ARowBucket) << 24) ^ AColBucket;
  // The value with all bits set is never returned as a key; it becomes the one below.
  return key == ~uint64_t{0} ? key - 1 : key;
}

// The table position is taken from the low bits, where the raw key holds just the column bucket.
// Without this mixing, blocks in one column but on different rows would crowd into the same slots
// of a small table.
uint64_t Mix(uint64_t AKey) {
  AKey ^= AKey >> 33;
  AKey *= 0xff51afd7ed558ccdULL;
  AKey ^= AKey >> 33;
  return AKey;
}

// A function that must run on every recalculation: a volatile built-in
// (its value changes without any cell changing, or its references are known
// only when it runs), and any function that is not built in, whose body
// nobody here knows.
bool IsVolatileFunction(const TsExprIdentifierDef* AIdentifier) {
  // The cast also gives null for a null identifier, so a function without a definition counts as
  // volatile.
  const auto* builtin = dynamic_cast<const TsBuiltinExprIdentifierDef*>(AIdentifier);
  return builtin == nullptr || builtin->IsVolatile();
}

// True when the formula text of a defined name calls a volatile function or
// a name that does, or holds a kind of node this graph cannot follow.
bool NameTextIsVolatile(TsWorkbook& ABook, TsWorksheet* ASheet, const std::string& AText,
                        int ADepth);

// Resolves the name as seen from ASheet and examines its text. ADepth is 0 for the outer question
// and grows by one with each name inside a name.
bool NameIsVolatile(TsWorkbook& ABook, TsWorksheet* ASheet, std::string_view AName, int ADepth) {
  const TsDefinedName* def = ABook.GetDefinedNames().Resolve(std::string(AName), ASheet);
  if (def == nullptr) return false;  // #NAME? until one is defined (definitions are watched)
  if (ADepth >= MAX_NAME_NESTING) return false;  // #REF!
  // Each name is looked at once per question: names that use other names
  // twice over would otherwise multiply the walk (a volatile one ends it).
  thread_local std::vector<const TsDefinedName*> seen;
  // The list is shared by the whole recursion, so it is emptied only at the outermost call. A name
  // met again gives false here because its first visit already decides the answer; this also ends
  // names that refer to each other in a circle.
  if (ADepth == 0) seen.clear();
  if (std::find(seen.begin(), seen.end(), def) != seen.end()) return false;
  seen.push_back(def);
  // A name with its own scope is parsed against that sheet, a workbook-wide one against the sheet
  // that asked.
  return NameTextIsVolatile(ABook, def->Scope != nullptr ? def->Scope : ASheet, def->RefersTo,
                            ADepth + 1);
}

bool NameTextIsVolatile(TsWorkbook& ABook, TsWorksheet* ASheet, const std::string& AText,
                        int ADepth) {
  TsSpreadsheetParser parser(ASheet);
  try {
    parser.CompileExpression(fdExcelA1, AText);
  } catch (const std::exception&) {
    return false;  // #NAME?, whatever changes
  }
  for (const TsExprNode& n : parser.Nodes()) {
    if (n.Kind == enkFunction && IsVolatileFunction(n.Identifier)) return true;
    if (n.Kind == enkName) {
      // A name that points to a sheet which can't be found counts as volatile.
      TsWorksheet* scope = n.Has3DLink ? ABook.GetWorksheetByIndex(n.Sheet1) : ASheet;
      if (scope == nullptr || NameIsVolatile(ABook, scope, parser.StringOf(n), ADepth)) return true;
    }
    // The comparison depends on the order of the enum: enkRangeOp and all kinds declared after it
    // count as volatile.
    if (n.Kind == enkExternalName || n.Kind == enkSpill || n.Kind >= enkRangeOp) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TsDepBucketMap

uint32_t TsDepBucketMap::Find(uint64_t AKey) const {
  if (FKeys.empty()) return NONE;
  size_t mask = FKeys.size() - 1;
  for (size_t i = Mix(AKey) & mask;; i = (i + 1) & mask) {
    if (FKeys[i] == AKey) return FValues[i];
    if (FKeys[i] == EMPTY) return NONE;
  }
}

// Inserts a missing key with the value NONE. The reference points into FValues, so it holds only
// until the next call of At, which may grow the table.
uint32_t& TsDepBucketMap::At(uint64_t AKey) {
  // With 16 slots, 8 keys fit; the next call sees (8 + 1) * 2 = 18 > 16 and doubles the table
  // first.
  if ((FCount + 1) * 2 > FKeys.size()) Grow();
  size_t mask = FKeys.size() - 1;
  for (size_t i = Mix(AKey) & mask;; i = (i + 1) & mask) {
    if (FKeys[i] == AKey) return FValues[i];
    if (FKeys[i] == EMPTY) {
      FKeys[i] = AKey;
      FValues[i] = NONE;
      ++FCount;
      return FValues[i];
    }
  }
}

void TsDepBucketMap::Grow() {
  // Sizes start at 16 and double, so they stay powers of two, as the mask in Find and At needs.
  std::vector<uint64_t> keys(std::max<size_t>(16, FKeys.size() * 2), EMPTY);
  std::vector<uint32_t> values(keys.size(), NONE);
  size_t mask = keys.size() - 1;
  for (size_t j = 0; j < FKeys.size(); ++j) {
    if (FKeys[j] == EMPTY) continue;
    // The position depends on the mask, so each key is placed afresh instead of being copied to
    // its old slot.
    size_t i = Mix(FKeys[j]) & mask;
    while (keys[i] != EMPTY) i = (i + 1) & mask;
    keys[i] = FKeys[j];
    values[i] = FValues[j];
  }
  FKeys.swap(keys);
  FValues.swap(values);
}

void TsDepBucketMap::Clear() {
  FKeys.clear();
  FValues.clear();
  FCount = 0;
}

size_t TsDepBucketMap::MemoryBytes() const {
  return FKeys.capacity() * sizeof(uint64_t) + FValues.capacity() * sizeof(uint32_t);
}

// ---------------------------------------------------------------------------
// Upkeep

TsCalcDependencies& TsCalcDependencies::Of(TsWorkbook& ABook) {
  // The workbook owns the graph as its engine state. A graph made for a book without formulas is
  // usable at once, through Invalidate; one made for a book with formulas stays unbuilt until
  // Rebuild.
  auto* deps = dynamic_cast<TsCalcDependencies*>(ABook.GetFormulaEngineState());
  if (deps == nullptr) {
    auto created = std::make_unique<TsCalcDependencies>(ABook);
    deps = created.get();
    ABook.SetFormulaEngineState(std::move(created));
    deps->Invalidate();
  }
  return *deps;
}

size_t TsCalcDependencies::TotalFormulas() const {
  size_t count = 0;
  for (int i = 0; i < FBook.GetWorksheetCount(); ++i)
    count += FBook.GetWorksheetByIndex(i)->Formulas.Count();
  return count;
}

// Comparing the counts notices formulas that came or went without FormulaAdded or FormulaRemoved
// being called.
bool TsCalcDependencies::Valid() const { return FBuilt && TotalFormulas() == FIndexed; }

size_t TsCalcDependencies::DefinitionsSignature() const {
  size_t h = 0;
  // Each step depends on the hash so far, so the order of names, tables and columns counts as well
  // as their contents.
  auto mix = [&h](size_t AValue) { h ^= AValue + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  std::hash<std::string> text;
  for (const TsDefinedName& n : FBook.GetDefinedNames()) {
    mix(text(n.Name));
    mix(text(n.RefersTo));
    mix(std::hash<const void*>()(n.Scope));
  }
  for (const TsTableDef& t : FBook.GetTables()) {
    mix(text(t.Name));
    mix(std::hash<const void*>()(t.Sheet));
    mix((uint64_t{t.Range.Row1} << 32) | t.Range.Col1);
    mix((uint64_t{t.Range.Row2} << 32) | t.Range.Col2);
    mix((uint64_t{t.HeaderRowCount} << 32) | t.TotalsRowCount);
    for (const std::string& c : t.ColumnNames) mix(text(c));
  }
  return h;
}

// Returns false only when the definitions changed under a built graph, which is then dropped. An
// unbuilt graph gives true, as there is nothing outdated to drop.
bool TsCalcDependencies::CheckDefinitions() {
  if (!FBuilt || DefinitionsSignature() == FDefinitions) return true;
  Invalidate();
  return false;
}

// Slots, ranges and overflow entries refer to each other by number, so they must be emptied
// together. The cached answers in FVolatileNames go too, since they rest on the old definitions.
void TsCalcDependencies::Invalidate() {
  FBuilt = false;
  FAllDirty = true;
  FIndexed = 0;
  FSheets.clear();
  FSlots.clear();
  FIndexes.clear();
  FRanges.Clear();
  FOverflow.Clear();
  FVolatile.clear();
  FVolatileNames.clear();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<TsDepFormula>().swap(FDirty);
  // Without formulas the empty graph is the true one: formulas written from
  // now on are indexed as they come.
  if (TotalFormulas() == 0) {
    FBuilt = true;
    FAllDirty = false;
    FDefinitions = DefinitionsSignature();
  }
}

void TsCalcDependencies::Rebuild() {
  Invalidate();
  // This must come before the loop, because FormulaAdded does nothing while FBuilt is false.
  FBuilt = true;
  FDefinitions = DefinitionsSignature();
  // The states of the formulas say nothing yet: everything is calculated.
  FAllDirty = TotalFormulas() > 0;
  for (int i = 0; i < FBook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = FBook.GetWorksheetByIndex(i);
    // Each call also raises FIndexed, so that Valid() finds equal counts at the end.
    for (const TsFormula* f : sheet->Formulas.GetEnumerator()) FormulaAdded(*sheet, *f);
  }
}

// FSheets and FIndexes grow together, so one slot number serves both. A slot keeps its number
// until Invalidate, which lets TsDepFormula store it instead of a pointer.
uint32_t TsCalcDependencies::SlotOf(TsWorksheet* ASheet) {
  auto it = FSlots.find(ASheet);
  if (it != FSlots.end()) return it->second;
  auto slot = static_cast<uint32_t>(FSheets.size());
  FSheets.push_back(ASheet);
  FIndexes.emplace_back();
  FSlots.emplace(ASheet, slot);
  return slot;
}

TsCalcDependencies::TsSheetIndex& TsCalcDependencies::IndexOf(TsWorksheet* ASheet) {
  return FIndexes[SlotOf(ASheet)];
}

// Gives null for an unknown slot or a cell that no longer has a formula, so old entries in the
// lists do no harm. The sheet pointer itself is followed, so the graph must be invalidated before
// a sheet in FSheets is destroyed.
TsFormula* TsCalcDependencies::Resolve(const TsDepFormula& AFormula) const {
  if (AFormula.Sheet >= FSheets.size()) return nullptr;
  return FSheets[AFormula.Sheet]->Formulas.FindFormula(AFormula.Row, AFormula.Col);
}

// Fills ARefs with the blocks the formula reads and returns false if it must run on every
// recalculation. Blocks found are kept in both cases, so a volatile formula is linked as well.
// FormulaRemoved calls this again and must get the same blocks as FormulaAdded did, or Unlink
// fails.
bool TsCalcDependencies::CollectRefs(TsWorksheet& ASheet, const TsFormula& AFormula,
                                     std::vector<TsRef>& ARefs) {
  ARefs.clear();
  const auto* parser = dynamic_cast<const TsExpressionParser*>(AFormula.Parser.get());
  // Text without a parser is parsed when it is calculated: its references
  // are unknown until then. A parser without a tree (a file's formula that
  // does not parse) keeps its value and reads nothing.
  if (parser == nullptr) return AFormula.Text.empty();
  if (!parser->HasTree()) return true;
  bool isVolatile = false;
  auto add = [&](TsWorksheet* ASheetRef, uint32_t R1, uint32_t C1, uint32_t R2, uint32_t C2) {
    if (ASheetRef == nullptr) return;
    // The corners are put in order, and equal blocks on one sheet are kept once: =A1+A1 gives one
    // block, so the formula is linked to it once.
    TsRef ref{ASheetRef, std::min(R1, R2), std::min(C1, C2), std::max(R1, R2), std::max(C1, C2)};
    for (const TsRef& r : ARefs)
      if (r.Sheet == ref.Sheet && r.Row1 == ref.Row1 && r.Col1 == ref.Col1 && r.Row2 == ref.Row2 &&
          r.Col2 == ref.Col2)
        return;
    ARefs.push_back(ref);
  };
  for (const TsExprNode& n : parser->Nodes()) {
    switch (n.Kind) {
      case enkCell: {
        uint32_t r, c;
        // ROW(B2) reads B2's position only.
        if (n.Error != errOK || n.ConstType == rtCell || !parser->CellPos(n, r, c)) break;
        add(n.Has3DLink ? FBook.GetWorksheetByIndex(n.Sheet1) : &ASheet, r, c, r, c);
        break;
      }
      case enkRange: {
        uint32_t r1, c1, r2, c2;
        if (n.Error != errOK || n.ConstType == rtCell || !parser->RangePos(n, r1, c1, r2, c2))
          break;
        if (!n.Has3DLink) {
          add(&ASheet, r1, c1, r2, c2);
          break;
        }
        int32_t s1 = std::min(n.Sheet1, n.Sheet2), s2 = std::max(n.Sheet1, n.Sheet2);
        // With a single sheet given, the other index may be negative: 2 and -1 sort to s1 = -1, s2
        // = 2, and s1 then becomes 2, so only that sheet is read.
        if (s1 < 0) s1 = s2;
        for (int32_t s = s1; s <= s2; ++s) add(FBook.GetWorksheetByIndex(s), r1, c1, r2, c2);
        break;
      }
      case enkFunction:
        if (IsVolatileFunction(n.Identifier)) isVolatile = true;
        break;
      // Array constants and the reference operators read nothing themselves;
      // another workbook's cells are the values its link part cached.
      case enkArray:
      case enkIntersect:
      case enkUnion:
      case enkExternalRef:
      case enkLocalName:
      case enkLocal:
      case enkCall:
        break;
      // A name or a table reads the blocks it stands for now; redefining
      // names or changing tables rebuilds the graph (DefinitionsSignature).
      case enkName:
        if (n.Error == errOK) {
          TsWorksheet* scope = n.Has3DLink ? FBook.GetWorksheetByIndex(n.Sheet1) : &ASheet;
          if (scope == nullptr) break;
          // Names are few and read by many formulas: each is looked at once.
          std::string key = std::to_string(reinterpret_cast<uintptr_t>(scope)) + '!' +
                            std::string(parser->StringOf(n));
          // The key holds the scope sheet as well as the name, because the same name can stand for
          // different things on different sheets.
          auto known = FVolatileNames.find(key);
          if (known == FVolatileNames.end())
            known =
                FVolatileNames
                    .emplace(std::move(key), NameIsVolatile(FBook, scope, parser->StringOf(n), 0))
                    .first;
          // The blocks of a volatile name are not collected; being in FVolatile is enough to get
          // the formula recalculated.
          if (known->second) {
            isVolatile = true;
            break;
          }
        }
        [[fallthrough]];
      case enkTableRef: {
        std::vector<TsNodeReference> refs;
        // The formula's own position is passed along, since what a name or table reference covers
        // can depend on the cell that uses it.
        ReferencesOfNode(*parser, n, AFormula.Row, AFormula.Col, refs);
        for (const TsNodeReference& r : refs)
          add(r.Sheet != nullptr ? r.Sheet : &ASheet, r.Range.Row1, r.Range.Col1, r.Range.Row2,
              r.Range.Col2);
        break;
      }
      // "[0]!Name" is a name of this workbook; "A1#" is as large as A1's
      // result.
      // A range between computed references ("B1:INDEX(A:A,5)") spans
      // cells that neither end names.
      case enkExternalName:
      case enkSpill:
      case enkRangeOp:
        isVolatile = true;
        break;
      default:
        // Constants and operators read nothing; a kind added after the last
        // one known here may read anything, so it is recalculated every time.
        if (n.Kind > enkRangeOp) isVolatile = true;
        break;
    }
  }
  return !isVolatile;
}

// Stores the block in the bucket of its top left corner only. Rows 5 to 20 in column 0 have levels
// 1 and 0, packed as 1 * 32 + 0 = 32, and go to row bucket 5 >> 4 = 0.
void TsCalcDependencies::Link(const TsRef& ARef, const TsDepFormula& AFormula) {
  TsSheetIndex& index = IndexOf(ARef.Sheet);
  uint32_t lr = LevelFor(ARef.Row1, ARef.Row2, kRowShift0);
  uint32_t lc = LevelFor(ARef.Col1, ARef.Col2, kColShift0);
  auto levels = static_cast<uint16_t>(lr * 32 + lc);
  // One bit for each level pair keeps index.Levels free of duplicates. Lookups go through that
  // list, so a pair entered twice would visit its readers twice.
  if ((index.LevelBits[levels / 64] & (uint64_t{1} << (levels % 64))) == 0) {
    index.LevelBits[levels / 64] |= uint64_t{1} << (levels % 64);
    index.Levels.push_back(levels);
  }
  uint32_t& head =
      index.Buckets.At(BucketKey(levels, ARef.Row1 >> RowShift(lr), ARef.Col1 >> ColShift(lc)));
  // A block that is already read gets one more formula.
  for (uint32_t i = head; i != NONE; i = FRanges[i].NextRange) {
    TsRangeNode& node = FRanges[i];
    if (node.Row1 == ARef.Row1 && node.Col1 == ARef.Col1 && node.Row2 == ARef.Row2 &&
        node.Col2 == ARef.Col2) {
      uint32_t o = FOverflow.Add();
      FOverflow[o] = {AFormula, FRanges[i].MoreFormulas};
      FRanges[i].MoreFormulas = o;
      return;
    }
  }
  // The new block goes to the front of its bucket's chain. The reference head stays good here,
  // since adding to FRanges does not touch the bucket table.
  uint32_t i = FRanges.Add();
  FRanges[i] = {ARef.Row1, ARef.Col1, ARef.Row2, ARef.Col2, AFormula, head, NONE};
  head = i;
}

// Works out the same levels and key as Link. False means that the index does not hold this formula
// for this block.
bool TsCalcDependencies::Unlink(const TsRef& ARef, const TsDepFormula& AFormula) {
  auto slot = FSlots.find(ARef.Sheet);
  if (slot == FSlots.end()) return false;
  TsSheetIndex& index = FIndexes[slot->second];
  uint32_t lr = LevelFor(ARef.Row1, ARef.Row2, kRowShift0);
  uint32_t lc = LevelFor(ARef.Col1, ARef.Col2, kColShift0);
  uint64_t key = BucketKey(lr * 32 + lc, ARef.Row1 >> RowShift(lr), ARef.Col1 >> ColShift(lc));
  // Asking Find first keeps At from inserting an empty bucket for an unknown key.
  if (index.Buckets.Find(key) == NONE) return false;
  // link points to the number that leads to the current node, either the bucket's value or
  // NextRange of the node before, so the first node and later ones are taken out in the same way.
  uint32_t* link = &index.Buckets.At(key);
  for (uint32_t i = *link; i != NONE; link = &FRanges[i].NextRange, i = *link) {
    TsRangeNode& node = FRanges[i];
    if (node.Row1 != ARef.Row1 || node.Col1 != ARef.Col1 || node.Row2 != ARef.Row2 ||
        node.Col2 != ARef.Col2)
      continue;
    if (node.First == AFormula) {
      // The first reader lives in the node itself. When it leaves and others remain, the first
      // overflow entry moves into its place; the node is freed only with its last reader.
      if (node.MoreFormulas != NONE) {
        uint32_t o = node.MoreFormulas;
        node.First = FOverflow[o].Formula;
        node.MoreFormulas = FOverflow[o].Next;
        FOverflow.Free(o);
      } else {
        *link = node.NextRange;
        FRanges.Free(i);
      }
      return true;
    }
    for (uint32_t* olink = &node.MoreFormulas; *olink != NONE; olink = &FOverflow[*olink].Next) {
      uint32_t o = *olink;
      if (FOverflow[o].Formula == AFormula) {
        *olink = FOverflow[o].Next;
        FOverflow.Free(o);
        return true;
      }
    }
    // Link keeps one node per block, so there is no second one to search.
    return false;
  }
  return false;
}

// Expects the formula to have its final position and parser already, since both go into the index.
// While the graph is unbuilt the call does nothing, and Rebuild picks the formula up later.
void TsCalcDependencies::FormulaAdded(TsWorksheet& ASheet, const TsFormula& AFormula) {
  if (!FBuilt) return;
  TsDepFormula me{SlotOf(&ASheet), AFormula.Row, AFormula.Col};
  std::vector<TsRef>& refs = FScratch;
  if (!CollectRefs(ASheet, AFormula, refs)) FVolatile.push_back(me);
  for (const TsRef& r : refs) Link(r, me);
  ++FIndexed;
  // Propagate skips formulas in this state, so without this line a new formula would not get into
  // FDirty.
  if (AFormula.CalcState == csNotCalculated) FDirty.push_back(me);
}

// Must be called while the formula still has the parser it was added with. FDirty is not searched,
// so it can still name the cell afterwards.
void TsCalcDependencies::FormulaRemoved(TsWorksheet& ASheet, const TsFormula& AFormula) {
  if (!FBuilt) return;
  TsDepFormula me{SlotOf(&ASheet), AFormula.Row, AFormula.Col};
  std::vector<TsRef>& refs = FScratch;
  if (!CollectRefs(ASheet, AFormula, refs)) {
    auto it = std::find(FVolatile.begin(), FVolatile.end(), me);
    // The order of FVolatile doesn't matter, so the last entry fills the gap.
    if (it != FVolatile.end()) {
      *it = FVolatile.back();
      FVolatile.pop_back();
    }
  }
  for (const TsRef& r : refs) {
    if (!Unlink(r, me)) {
      // The index does not hold what the tree says: start again.
      Invalidate();
      return;
    }
  }
  if (FIndexed > 0) --FIndexed;
}

// Searches the whole of FVolatile, and gives false for a sheet or formula that is not indexed.
bool TsCalcDependencies::IsVolatile(const TsWorksheet& ASheet, const TsFormula& AFormula) const {
  auto slot = FSlots.find(&ASheet);
  if (slot == FSlots.end()) return false;
  TsDepFormula me{slot->second, AFormula.Row, AFormula.Col};
  return std::find(FVolatile.begin(), FVolatile.end(), me) != FVolatile.end();
}

// ---------------------------------------------------------------------------
// Dirty marking

template <class Visit>
void TsCalcDependencies::ForEachDependent(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol,
                                          Visit AVisit) {
  // AVisit runs in the middle of the chains, so it must not link or unlink; the callers here just
  // put the reader on a list. A formula that reads two blocks holding this cell is visited twice.
  auto slot = FSlots.find(ASheet);
  if (slot == FSlots.end()) return;
  const TsSheetIndex& index = FIndexes[slot->second];
  for (uint16_t levels : index.Levels) {
    // Undoes the packing lr * 32 + lc made by Link.
    uint32_t rs = RowShift(levels / 32), cs = ColShift(levels % 32);
    // For row 20 at row level 1 the bucket is 20 >> 4 = 1. The block of rows 5 to 20 is stored in
    // bucket 0, so looking in bucket 1 alone would miss it.
    uint32_t rb = ARow >> rs, cb = ACol >> cs;
    // A block starts in the bucket of the cell or in the one before it.
    for (uint32_t r = rb - (rb > 0 ? 1 : 0); r <= rb; ++r)
      for (uint32_t c = cb - (cb > 0 ? 1 : 0); c <= cb; ++c)
        for (uint32_t i = index.Buckets.Find(BucketKey(levels, r, c)); i != NONE;
             i = FRanges[i].NextRange) {
          const TsRangeNode& node = FRanges[i];
          // A bucket also holds blocks that don't contain the cell, so the exact bounds decide.
          if (ARow < node.Row1 || ARow > node.Row2 || ACol < node.Col1 || ACol > node.Col2)
            continue;
          AVisit(node.First);
          for (uint32_t o = node.MoreFormulas; o != NONE; o = FOverflow[o].Next)
            AVisit(FOverflow[o].Formula);
        }
  }
}

// Uses a stack of its own instead of recursion, so long chains of formulas can't exhaust the call
// stack.
void TsCalcDependencies::Propagate() {
  while (!FStack.empty()) {
    TsDepFormula d = FStack.back();
    FStack.pop_back();
    TsFormula* f = Resolve(d);
    // A formula already dirty has its readers marked already.
    if (f == nullptr || f->CalcState == csNotCalculated) continue;
    // Set before the readers are pushed: in a circle such as A1 = B1 and B1 = A1, the second visit
    // to A1 finds this state and stops.
    f->CalcState = csNotCalculated;
    FDirty.push_back(d);
    const auto* parser = dynamic_cast<const TsExpressionParser*>(f->Parser.get());
    if (parser != nullptr && parser->IsArrayFormula()) {
      // An array formula writes every cell of its range.
      const TsCellRange& r = parser->ArrayRange();
      // If the range is too large to probe, everything becomes dirty, and what is left on the
      // stack no longer matters.
      if (!PushReaders(FSheets[d.Sheet], r.Row1, r.Col1, r.Row2, r.Col2)) {
        SetAllDirty();
        FStack.clear();
        return;
      }
      continue;
    }
    ForEachDependent(FSheets[d.Sheet], d.Row, d.Col,
                     [this](const TsDepFormula& AReader) { FStack.push_back(AReader); });
  }
}

// Marks the readers of the cell, not a formula in the cell itself. Changes made during a
// calculation are ignored, and when all is dirty there is nothing more to mark.
void TsCalcDependencies::CellChanged(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) {
  if (FCalculating || AllDirty()) return;
  ForEachDependent(&ASheet, ARow, ACol,
                   [this](const TsDepFormula& AReader) { FStack.push_back(AReader); });
  Propagate();
}

// Pushes the readers of any cell in the block onto FStack; the caller must then run Propagate. It
// returns false before pushing anything if the search would be too large.
bool TsCalcDependencies::PushReaders(TsWorksheet* ASheet, uint32_t ARow1, uint32_t ACol1,
                                     uint32_t ARow2, uint32_t ACol2) {
  if (ARow1 > ARow2) std::swap(ARow1, ARow2);
  if (ACol1 > ACol2) std::swap(ACol1, ACol2);
  auto slot = FSlots.find(ASheet);
  if (slot == FSlots.end()) return true;
  const TsSheetIndex& index = FIndexes[slot->second];
  // Probing every bucket of a large block costs more than calculating all.
  constexpr uint64_t kMaxProbes = 1 << 16;
  uint64_t probes = 0;
  for (uint16_t levels : index.Levels) {
    uint32_t rs = RowShift(levels / 32), cs = ColShift(levels % 32);
    // Counts the buckets from first to last plus the one before, hence + 2, in 64 bits so that the
    // product doesn't overflow. For 1,048,576 rows of column 0 at level 0 this is (131071 + 2) * 2
    // = 262,146 probes, above the limit of 65,536.
    probes += (static_cast<uint64_t>(ARow2 >> rs) - (ARow1 >> rs) + 2) *
              ((static_cast<uint64_t>(ACol2 >> cs) - (ACol1 >> cs) + 2));
  }
  if (probes > kMaxProbes) return false;
  for (uint16_t levels : index.Levels) {
    uint32_t rs = RowShift(levels / 32), cs = ColShift(levels % 32);
    uint32_t rb1 = ARow1 >> rs, cb1 = ACol1 >> cs;
    for (uint32_t r = rb1 - (rb1 > 0 ? 1 : 0); r <= (ARow2 >> rs); ++r)
      for (uint32_t c = cb1 - (cb1 > 0 ? 1 : 0); c <= (ACol2 >> cs); ++c)
        for (uint32_t i = index.Buckets.Find(BucketKey(levels, r, c)); i != NONE;
             i = FRanges[i].NextRange) {
          const TsRangeNode& node = FRanges[i];
          // Tests for overlap: a reader counts even if its block shares a single cell with the
          // changed one.
          if (ARow2 < node.Row1 || ARow1 > node.Row2 || ACol2 < node.Col1 || ACol1 > node.Col2)
            continue;
          FStack.push_back(node.First);
          for (uint32_t o = node.MoreFormulas; o != NONE; o = FOverflow[o].Next)
            FStack.push_back(FOverflow[o].Formula);
        }
  }
  return true;
}

void TsCalcDependencies::RangeChanged(TsWorksheet& ASheet, uint32_t ARow1, uint32_t ACol1,
                                      uint32_t ARow2, uint32_t ACol2) {
  if (FCalculating || AllDirty()) return;
  if (!PushReaders(&ASheet, ARow1, ACol1, ARow2, ACol2)) {
    FStack.clear();
    SetAllDirty();
    return;
  }
  Propagate();
}

// Volatile formulas that are already dirty are skipped by Propagate, so calling this twice does
// not list them twice.
void TsCalcDependencies::MarkVolatileDirty() {
  if (AllDirty()) return;
  for (const TsDepFormula& v : FVolatile) FStack.push_back(v);
  Propagate();
}

// Walks from the volatile formulas to their readers with a list of its own, leaving CalcState,
// FStack and FDirty as they were. The pointers are good only while those formulas exist.
std::unordered_set<const TsFormula*> TsCalcDependencies::LateFormulas() {
  std::unordered_set<const TsFormula*> result;
  std::vector<TsDepFormula> work(FVolatile);
  while (!work.empty()) {
    TsDepFormula d = work.back();
    work.pop_back();
    const TsFormula* f = Resolve(d);
    // insert reports whether the formula is new, which ends circles and repeated paths.
    if (f == nullptr || !result.insert(f).second) continue;
    ForEachDependent(FSheets[d.Sheet], d.Row, d.Col,
                     [&work](const TsDepFormula& AReader) { work.push_back(AReader); });
  }
  return result;
}

// Hands the list over and leaves FDirty empty; FAllDirty is unchanged. The formulas stay in
// csNotCalculated, so Propagate won't list one again until it has been calculated.
std::vector<TsDepFormula> TsCalcDependencies::TakeDirty() {
  std::vector<TsDepFormula> result;
  result.swap(FDirty);
  return result;
}

// Forgets the list and the all-dirty mark, but does not touch the CalcState of any formula.
void TsCalcDependencies::ClearDirty() {
  std::vector<TsDepFormula>().swap(FDirty);
  FAllDirty = false;
}

std::vector<TsDepFormula> TsCalcDependencies::Dependents(TsWorksheet& ASheet, uint32_t ARow,
                                                         uint32_t ACol) {
  // Holds direct readers only, marks nothing, and can name the same formula more than once.
  std::vector<TsDepFormula> result;
  ForEachDependent(&ASheet, ARow, ACol,
                   [&result](const TsDepFormula& AReader) { result.push_back(AReader); });
  return result;
}

size_t TsCalcDependencies::MemoryBytes() const {
  // Counts capacity rather than size, as reserved memory is in use too. FSlots and FVolatileNames
  // are not included.
  size_t bytes =
      sizeof(*this) + FRanges.MemoryBytes() + FOverflow.MemoryBytes() +
      (FVolatile.capacity() + FDirty.capacity() + FStack.capacity()) * sizeof(TsDepFormula) +
      FSheets.capacity() * sizeof(TsWorksheet*) + FScratch.capacity() * sizeof(TsRef);
  for (const TsSheetIndex& index : FIndexes)
    bytes += sizeof(index) + index.Buckets.MemoryBytes() + index.Levels.capacity() * 2;
  return bytes;
}

}  // namespace tabulon
