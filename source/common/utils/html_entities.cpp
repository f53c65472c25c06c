/*
 * Turns HTML character references in text into the characters they stand for, using a fixed table.
 * RemoveHTMLEntities walks the text from one "&" to the next and hands what follows to
 * IsHTMLEntity, which looks the reference up by name or by number and reports how much text it
 * took up. Both lookups go through a pair of hash maps that are built from the table on first use
 * and hold row numbers, not copies of the rows. Text that is not a known reference passes through
 * unchanged.
 */
#include "utils/html_entities.h"

#include <unordered_map>

#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Name, character (UTF-8) and code number. "nbsp" gives an ordinary space,
// "lang"/"rang" the mathematical angle brackets, and the invisible marks
// (lrm, rlm, zwj, zwnj) are removed.
const TsHTMLEntity kEntities[] = {
    {"Acirc", "\xC3\x82", 194},
    {"acirc", "\xC3\xA2", 226},
    {"acute", "\xC2\xB4", 180},
    {"AElig", "\xC3\x86", 198},
    {"aelig", "\xC3\xA6", 230},
    {"Agrave", "\xC3\x80", 192},
    {"agrave", "\xC3\xA0", 224},
    {"alefsym", "\xE2\x84\xB5", 8501},
    {"Alpha", "\xCE\x91", 913},
    {"alpha", "\xCE\xB1", 945},
    {"amp", "&", 38},
    {"and", "\xE2\x88\xA7", 8743},
    {"ang", "\xE2\x88\xA0", 8736},
    {"apos", "'", 39},
    {"Aring", "\xC3\x85", 197},
    {"aring", "\xC3\xA5", 229},
    {"asymp", "\xE2\x89\x88", 8776},
    {"Atilde", "\xC3\x83", 195},
    {"atilde", "\xC3\xA3", 227},
    {"Auml", "\xC3\x84", 196},
    {"auml", "\xC3\xA4", 228},
    {"bdquo", "\xE2\x80\x9E", 8222},
    {"Beta", "\xCE\x92", 914},
    {"beta", "\xCE\xB2", 946},
    {"brvbar", "\xC2\xA6", 166},
    {"bull", "\xE2\x80\xA2", 8226},
    {"cap", "\xE2\x88\xA9", 8745},
    {"Ccedil", "\xC3\x87", 199},
    {"ccedil", "\xC3\xA7", 231},
    {"cedil", "\xC2\xB8", 184},
    {"cent", "\xC2\xA2", 162},
    {"Chi", "\xCE\xA7", 935},
    {"chi", "\xCF\x87", 967},
    {"circ", "\xCB\x86", 710},
    {"clubs", "\xE2\x99\xA3", 9827},
    {"cong", "\xE2\x89\x85", 8773},
    {"copy", "\xC2\xA9", 169},
    {"crarr", "\xE2\x86\xB5", 8629},
    {"cup", "\xE2\x88\xAA", 8746},
    {"curren", "\xC2\xA4", 164},
    {"Dagger", "\xE2\x80\xA1", 8225},
    {"dagger", "\xE2\x80\xA0", 8224},
    {"dArr", "\xE2\x87\x93", 8659},
    {"darr", "\xE2\x86\x93", 8595},
    {"deg", "\xC2\xB0", 176},
    {"Delta", "\xCE\x94", 916},
    {"delta", "\xCE\xB4", 948},
    {"diams", "\xE2\x99\xA6", 9830},
    {"divide", "\xC3\xB7", 247},
    {"Eacute", "\xC3\x89", 201},
    {"eacute", "\xC3\xA9", 233},
    {"Ecirc", "\xC3\x8A", 202},
    {"ecirc", "\xC3\xAA", 234},
    {"Egrave", "\xC3\x88", 200},
    {"egrave", "\xC3\xA8", 232},
    {"empty", "\xE2\x88\x85", 8709},
    {"emsp", "\xE2\x80\x83", 8195},
    {"ensp", "\xE2\x80\x82", 8194},
    {"Epsilon", "\xCE\x95", 917},
    {"epsilon", "\xCE\xB5", 949},
    {"equiv", "\xE2\x89\xA1", 8801},
    {"Eta", "\xCE\x97", 919},
    {"eta", "\xCE\xB7", 951},
    {"ETH", "\xC3\x90", 208},
    {"eth", "\xC3\xB0", 240},
    {"Euml", "\xC3\x8B", 203},
    {"euml", "\xC3\xAB", 235},
    {"euro", "\xE2\x82\xAC", 8364},
    {"exist", "\xE2\x88\x83", 8707},
    {"fnof", "\xC6\x92", 402},
    {"forall", "\xE2\x88\x80", 8704},
    {"frac12", "\xC2\xBD", 189},
    {"frac14", "\xC2\xBC", 188},
    {"frac34", "\xC2\xBE", 190},
    {"frasl", "\xE2\x81\x84", 8260},
    {"Gamma", "\xCE\x93", 915},
    {"gamma", "\xCE\xB3", 947},
    {"ge", "\xE2\x89\xA5", 8805},
    {"gt", ">", 62},
    {"hArr", "\xE2\x87\x94", 8660},
    {"harr", "\xE2\x86\x94", 8596},
    {"hearts", "\xE2\x99\xA5", 9829},
    {"hellip", "\xE2\x80\xA6", 8230},
    {"Iacute", "\xC3\x8D", 205},
    {"iacute", "\xC3\xAD", 237},
    {"Icirc", "\xC3\x8E", 206},
    {"icirc", "\xC3\xAE", 238},
    {"iexcl", "\xC2\xA1", 161},
    {"Igrave", "\xC3\x8C", 204},
    {"igrave", "\xC3\xAC", 236},
    {"image", "\xE2\x84\x91", 8465},
    {"infin", "\xE2\x88\x9E", 8734},
    {"int", "\xE2\x88\xAB", 8747},
    {"Iota", "\xCE\x99", 921},
    {"iota", "\xCE\xB9", 953},
    {"iquest", "\xC2\xBF", 191},
    {"isin", "\xE2\x88\x88", 8712},
    {"Iuml", "\xC3\x8F", 207},
    {"iuml", "\xC3\xAF", 239},
    {"Kappa", "\xCE\x9A", 922},
    {"kappa", "\xCE\xBA", 954},
    {"Lambda", "\xCE\x9B", 923},
    {"lambda", "\xCE\xBB", 955},
    {"lang", "\xE2\x9F\xA8", 9001},
    {"laquo", "\xC2\xAB", 171},
    {"lArr", "\xE2\x87\x90", 8656},
    {"larr", "\xE2\x86\x90", 8592},
    {"lceil", "\xE2\x8C\x88", 8968},
    {"ldquo", "\xE2\x80\x9C", 8220},
    {"le", "\xE2\x89\xA4", 8804},
    {"lfloor", "\xE2\x8C\x8A", 8970},
    {"lowast", "\xE2\x88\x97", 8727},
    {"loz", "\xE2\x97\x8A", 9674},
    {"lrm", "", 8206},
    {"lsaquo", "\xE2\x80\xB9", 8249},
    {"lsquo", "\xE2\x80\x98", 8216},
    {"lt", "<", 60},
    {"macr", "\xC2\xAF", 175},
    {"mdash", "\xE2\x80\x94", 8212},
    {"micro", "\xC2\xB5", 181},
    {"middot", "\xC2\xB7", 183},
    {"minus", "\xE2\x88\x92", 8722},
    {"Mu", "\xCE\x9C", 924},
    {"mu", "\xCE\xBC", 956},
    {"nabla", "\xE2\x88\x87", 8711},
    {"nbsp", " ", 160},
    {"ndash", "\xE2\x80\x93", 8211},
    {"ne", "\xE2\x89\xA0", 8800},
    {"ni", "\xE2\x88\x8B", 8715},
    {"not", "\xC2\xAC", 172},
    {"notin", "\xE2\x88\x89", 8713},
    {"nsub", "\xE2\x8A\x84", 8836},
    {"Ntilde", "\xC3\x91", 209},
    {"ntilde", "\xC3\xB1", 241},
    {"Nu", "\xCE\x9D", 925},
    {"nu", "\xCE\xBD", 957},
    {"Oacute", "\xC3\x93", 211},
    {"oacute", "\xC3\xB3", 243},
    {"Ocirc", "\xC3\x94", 212},
    {"ocirc", "\xC3\xB4", 244},
    {"OElig", "\xC5\x92", 338},
    {"oelig", "\xC5\x93", 339},
    {"Ograve", "\xC3\x92", 210},
    {"ograve", "\xC3\xB2", 242},
    {"oline", "\xE2\x80\xBE", 8254},
    {"Omega", "\xCE\xA9", 937},
    {"omega", "\xCF\x89", 969},
    {"Omicron", "\xCE\x9F", 927},
    {"omicron", "\xCE\xBF", 959},
    {"oplus", "\xE2\x8A\x95", 8853},
    {"or", "\xE2\x88\xA8", 8744},
    {"ordf", "\xC2\xAA", 170},
    {"ordm", "\xC2\xBA", 186},
    {"Oslash", "\xC3\x98", 216},
    {"oslash", "\xC3\xB8", 248},
    {"Otilde", "\xC3\x95", 213},
    {"otilde", "\xC3\xB5", 245},
    {"otimes", "\xE2\x8A\x97", 8855},
    {"Ouml", "\xC3\x96", 214},
    {"ouml", "\xC3\xB6", 246},
    {"para", "\xC2\xB6", 182},
    {"part", "\xE2\x88\x82", 8706},
    {"permil", "\xE2\x80\xB0", 8240},
    {"perp", "\xE2\x8A\xA5", 8869},
    {"Phi", "\xCE\xA6", 934},
    {"phi", "\xCF\x86", 966},
    {"Pi", "\xCE\xA0", 928},
    {"pi", "\xCF\x80", 960},
    {"piv", "\xCF\x96", 982},
    {"plusmn", "\xC2\xB1", 177},
    {"pound", "\xC2\xA3", 163},
    {"Prime", "\xE2\x80\xB3", 8243},
    {"prime", "\xE2\x80\xB2", 8242},
    {"prod", "\xE2\x88\x8F", 8719},
    {"prop", "\xE2\x88\x9D", 8733},
    {"Psi", "\xCE\xA8", 936},
    {"psi", "\xCF\x88", 968},
    {"quot", "\x22", 34},
    {"radic", "\xE2\x88\x9A", 8730},
    {"rang", "\xE2\x9F\xA9", 9002},
    {"raquo", "\xC2\xBB", 187},
    {"rArr", "\xE2\x87\x92", 8658},
    {"rarr", "\xE2\x86\x92", 8594},
    {"rceil", "\xE2\x8C\x89", 8969},
    {"rdquo", "\xE2\x80\x9D", 8221},
    {"real", "\xE2\x84\x9C", 8476},
    {"reg", "\xC2\xAE", 174},
    {"rfloor", "\xE2\x8C\x8B", 8971},
    {"Rho", "\xCE\xA1", 929},
    {"rho", "\xCF\x81", 961},
    {"rlm", "", 8207},
    {"rsaquo", "\xE2\x80\xBA", 8250},
    {"rsquo", "\xE2\x80\x99", 8217},
    {"sbquo", "\xE2\x80\x9A", 8218},
    {"Scaron", "\xC5\xA0", 352},
    {"scaron", "\xC5\xA1", 353},
    {"sdot", "\xE2\x8B\x85", 8901},
    {"sect", "\xC2\xA7", 167},
    {"shy", "\xC2\xAD", 173},
    {"Sigma", "\xCE\xA3", 931},
    {"sigma", "\xCF\x83", 963},
    {"sigmaf", "\xCF\x82", 962},
    {"sim", "\xE2\x88\xBC", 8764},
    {"spades", "\xE2\x99\xA0", 9824},
    {"sub", "\xE2\x8A\x82", 8834},
    {"sube", "\xE2\x8A\x86", 8838},
    {"sum", "\xE2\x88\x91", 8721},
    {"sup", "\xE2\x8A\x83", 8835},
    {"sup1", "\xC2\xB9", 185},
    {"sup2", "\xC2\xB2", 178},
    {"sup3", "\xC2\xB3", 179},
    {"supe", "\xE2\x8A\x87", 8839},
    {"szlig", "\xC3\x9F", 223},
    {"Tau", "\xCE\xA4", 932},
    {"tau", "\xCF\x84", 964},
    {"there4", "\xE2\x88\xB4", 8756},
    {"Theta", "\xCE\x98", 920},
    {"theta", "\xCE\xB8", 952},
    {"thetasym", "\xCF\x91", 977},
    {"thinsp", "\xE2\x80\x89", 8201},
    {"THORN", "\xC3\x9E", 222},
    {"thorn", "\xC3\xBE", 254},
    {"tilde", "\xCB\x9C", 732},
    {"times", "\xC3\x97", 215},
    {"trade", "\xE2\x84\xA2", 8482},
    {"Uacute", "\xC3\x9A", 218},
    {"uacute", "\xC3\xBA", 250},
    {"uArr", "\xE2\x87\x91", 8657},
    {"uarr", "\xE2\x86\x91", 8593},
    {"Ucirc", "\xC3\x9B", 219},
    {"ucirc", "\xC3\xBB", 251},
    {"Ugrave", "\xC3\x99", 217},
    {"ugrave", "\xC3\xB9", 249},
    {"uml", "\xC2\xA8", 168},
    {"upsih", "\xCF\x92", 978},
    {"Upsilon", "\xCE\xA5", 933},
    {"upsilon", "\xCF\x85", 965},
    {"Uuml", "\xC3\x9C", 220},
    {"uuml", "\xC3\xBC", 252},
    {"weierp", "\xE2\x84\x98", 8472},
    {"Xi", "\xCE\x9E", 926},
    {"xi", "\xCE\xBE", 958},
    {"Yacute", "\xC3\x9D", 221},
    {"yacute", "\xC3\xBD", 253},
    {"yen", "\xC2\xA5", 165},
    {"Yuml", "\xC5\xB8", 376},
    {"yuml", "\xC3\xBF", 255},
    {"Zeta", "\xCE\x96", 918},
    {"zeta", "\xCE\xB6", 950},
    {"zwj", "", 8205},
    {"zwnj", "", 8204},
};

// Taken from the array itself, so adding a row needs no second edit. It is a signed int because
// the index is filled by a loop that counts down to 0 and stops at -1.
constexpr int kEntityCount = static_cast<int>(sizeof(kEntities) / sizeof(kEntities[0]));

// Both maps lead to a row of kEntities, so a hit by name and a hit by number return the same
// entry. The name keys are views into the table and stay valid because the table lives as long as
// the program. The hash lookup does not need the table to be in any order.
struct TEntityIndex {
  std::unordered_map<std::string_view, int> ByName;
  std::unordered_map<uint32_t, int> ByNumber;
  TEntityIndex() {
    // Assigning through operator[] overwrites an earlier value, so walking backwards leaves the
    // lowest row in place when a name or number occurs twice. A forward loop would let the last
    // row win.
    for (int i = kEntityCount - 1; i >= 0; --i) {  // the first entry wins
      ByName[kEntities[i].E] = i;
      ByNumber[kEntities[i].N] = i;
    }
  }
};

// The index is built on the first call, and C++ makes that initialisation safe when several
// threads arrive together. Afterwards it is only read, so lookups need no lock.
const TEntityIndex& Index() {
  static const TEntityIndex index;
  return index;
}

}  // namespace

// Hands out the table itself, not a copy: the caller must not free it, and needs ACount because
// there is no end marker.
const TsHTMLEntity* HTMLEntities(int& ACount) {
  ACount = kEntityCount;
  return kEntities;
}

// P must start just after the "&". On success AEntity gets a copy of the table row and ALength
// counts the characters used, including the semicolon: "amp;x" gives 4. On failure both outputs
// keep their old values, so callers must test the result before they use them.
bool IsHTMLEntity(std::string_view P, TsHTMLEntity& AEntity, size_t& ALength) {
  size_t semi = P.find(';');
  // A reference must have a closing semicolon and 1 to 12 characters in front of it. This stops a
  // lone "&" from being paired with a semicolon much further on, and makes the access to ref[0]
  // below valid, since ref is not empty.
  if (semi == std::string_view::npos || semi == 0 || semi > 12) return false;
  std::string_view ref = P.substr(0, semi);
  const TEntityIndex& idx = Index();
  int found = -1;
  if (ref[0] == '#') {
    bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
    // Skips "#x" or "#", leaving only digits. A bare "#" or "#x" leaves nothing and is rejected
    // next; without that test it would pass through the loop as number 0.
    std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    uint32_t n = 0;
    for (char c : digits) {
      // Decimal references accept 0 to 9 only, so "#2A" fails while "#x2A" is read as hexadecimal.
      // One bad digit rejects the whole reference.
      int d = hex ? HexDigitValue(c) : ((c >= '0' && c <= '9') ? c - '0' : -1);
      if (d < 0) return false;
      n = n * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      // Testing after each digit also prevents overflow: n is at most 65535 before a step, so the
      // next value is at most 65535 * 16 + 15, which fits easily in 32 bits. Leading zeros do no
      // harm.
      if (n > 0xFFFF) return false;  // no table entry is that large
    }
    // Only numbers listed in the table are recognised. "#x26" gives 2 * 16 + 6 = 38 and finds the
    // row of "amp"; a number without a row leaves found at -1.
    auto it = idx.ByNumber.find(n);
    if (it != idx.ByNumber.end()) found = it->second;
  } else {
    // Names are matched exactly, and letter case matters: "Dagger" and "dagger" are different
    // characters, so folding the case would mix up entries.
    auto it = idx.ByName.find(ref);
    if (it != idx.ByName.end()) found = it->second;
  }
  if (found < 0) return false;
  AEntity = kEntities[found];
  // The semicolon is counted but the "&" is not, as P does not contain it. RemoveHTMLEntities adds
  // that one itself.
  ALength = semi + 1;
  return true;
}

// For callers that need only the entity and not where the text continues after it.
bool IsHTMLEntity(std::string_view P, TsHTMLEntity& AEntity) {
  size_t len = 0;
  return IsHTMLEntity(P, AEntity, len);
}

// Makes a single pass and never reads its own output again, so doubly escaped text loses one level
// only: "&amp;lt;" becomes "&lt;", not "<". Running it twice on the same text can therefore change
// the result.
std::string RemoveHTMLEntities(std::string_view AText) {
  std::string result;
  // The result never outgrows the input, so one allocation is enough: the shortest named
  // reference, such as "&ge;", takes four bytes, and no character in the table takes more than
  // three.
  result.reserve(AText.size());
  size_t i = 0;
  while (i < AText.size()) {
    size_t amp = AText.find('&', i);
    if (amp == std::string_view::npos) {
      result.append(AText.substr(i));
      break;
    }
    // Copies the plain text before the "&". In "a&lt;b" amp is 1, so "a" is copied, "<" is added,
    // and i becomes 1 + 1 + 3 = 5, the position of "b".
    result.append(AText.substr(i, amp - i));
    TsHTMLEntity entity{};
    size_t len = 0;
    // When "&" is the last character, amp + 1 equals the text size. substr allows that and gives
    // an empty view, which is then rejected for having no semicolon.
    if (IsHTMLEntity(AText.substr(amp + 1), entity, len)) {
      result += entity.Ch;
      i = amp + 1 + len;
    } else {
      // An "&" that starts no known reference is kept as it is, and the scan moves on by that one
      // character only. A reference right behind it is therefore still found: "&&lt;" gives "&<".
      result += '&';
      i = amp + 1;
    }
  }
  return result;
}

}  // namespace tabulon
