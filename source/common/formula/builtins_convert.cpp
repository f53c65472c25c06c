// CONVERT(number, from unit, to unit): units of mass, distance, time,
// pressure, force, energy, power, magnetism, temperature, volume, area,
// information and speed, with the decimal prefixes (k, M, m, u, ...) on
// metric units and the binary ones (ki, Mi, ...) on bits and bytes. Unit
// names are case-sensitive; units of different kinds give #N/A.
#include <cmath>
#include <cstring>
#include <string>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"

namespace tabulon {

namespace {

// Converts a number between two units by looking both up in a constant table and scaling through a
// base unit per kind. fpsCONVERT reads the arguments and calls FindUnit for each name, which
// returns the table entry and the factor to the base unit, prefix included. The kinds of the two
// entries must agree before the factors may be combined. Most kinds need only a multiplication and
// a division; temperatures go through ToKelvin and FromKelvin instead, because their scales differ
// in zero point as well. The tables are read-only, so calls share no changing state.
enum TsUnitKind : uint8_t {
  ukMass,
  ukDistance,
  ukTime,
  ukPressure,
  ukForce,
  ukEnergy,
  ukPower,
  ukMagnetism,
  ukTemperature,
  ukVolume,
  ukArea,
  ukInformation,
  ukSpeed
};

// One row of UNITS. A unit with several spellings has one row for each, and the rows must carry
// the same numbers for the spellings to stay interchangeable.
struct TsUnit {
  const char* Name;
  TsUnitKind Kind;
  // For temperatures this is 1 in every row, even for F and Rank: their scales are worked out by
  // name in ToKelvin and FromKelvin, and only K and kel make use of the factor.
  double Factor;   // in the kind's base unit (g, m, s, Pa, N, J, W, T, K, m3, m2, bit, m/s)
  uint8_t Prefix;  // 0 none, 1 decimal, 2 decimal and binary
  // Litres keep 1 although they are volumes, since their name is not a length: "ml" is 1e-3 * 1e-3
  // = 1e-6 m3, while "cm3" is 0.01 cubed, also 1e-6. The value has no effect where Prefix is 0.
  uint8_t Power;   // 2 and 3 for areas and volumes of a length: prefixes count squared, cubed
};

// Lengths in metres. The area and volume rows multiply these same constants, so a change here
// carries over to the squares and cubes as well.
constexpr double INCH = 0.0254, FOOT = 0.3048, YARD = 0.9144, MILE = 1609.344, NMILE = 1852;
// PICA is the 1/72 inch behind "Picapt" and "Pica"; the lower-case "pica" has its own row with
// INCH / 6, twelve times as long.
constexpr double LIGHT_YEAR = 9460730472580800.0, PICA = INCH / 72, ANG = 1e-10;

// clang-format off
const TsUnit UNITS[] = {
    {"g", ukMass, 1, 1, 1}, {"sg", ukMass, 14593.902937206364, 0, 1},
    {"lbm", ukMass, 453.59237, 0, 1}, {"u", ukMass, 1.66053906660e-24, 1, 1},
    {"ozm", ukMass, 28.349523125, 0, 1}, {"grain", ukMass, 0.06479891, 0, 1},
    {"cwt", ukMass, 45359.237, 0, 1}, {"shweight", ukMass, 45359.237, 0, 1},
    {"uk_cwt", ukMass, 50802.34544, 0, 1}, {"lcwt", ukMass, 50802.34544, 0, 1},
    {"stone", ukMass, 6350.29318, 0, 1}, {"ton", ukMass, 907184.74, 0, 1},
    {"uk_ton", ukMass, 1016046.9088, 0, 1}, {"LTON", ukMass, 1016046.9088, 0, 1},
    {"brton", ukMass, 1016046.9088, 0, 1},
    {"m", ukDistance, 1, 1, 1}, {"mi", ukDistance, MILE, 0, 1}, {"Nmi", ukDistance, NMILE, 0, 1},
    {"in", ukDistance, INCH, 0, 1}, {"ft", ukDistance, FOOT, 0, 1}, {"yd", ukDistance, YARD, 0, 1},
    {"ang", ukDistance, ANG, 1, 1}, {"ell", ukDistance, 1.143, 0, 1},
    {"ly", ukDistance, LIGHT_YEAR, 1, 1}, {"parsec", ukDistance, 30856775812815532.0, 1, 1},
    {"pc", ukDistance, 30856775812815532.0, 1, 1}, {"Picapt", ukDistance, PICA, 0, 1},
    {"Pica", ukDistance, PICA, 0, 1}, {"pica", ukDistance, INCH / 6, 0, 1},
    {"survey_mi", ukDistance, 1609.3472186944373, 0, 1},
    {"yr", ukTime, 31557600, 0, 1}, {"day", ukTime, 86400, 0, 1}, {"d", ukTime, 86400, 0, 1},
    {"hr", ukTime, 3600, 0, 1}, {"mn", ukTime, 60, 0, 1}, {"min", ukTime, 60, 0, 1},
    {"sec", ukTime, 1, 1, 1}, {"s", ukTime, 1, 1, 1},
    {"Pa", ukPressure, 1, 1, 1}, {"p", ukPressure, 1, 1, 1}, {"atm", ukPressure, 101325, 1, 1},
    {"at", ukPressure, 101325, 1, 1}, {"mmHg", ukPressure, 133.322368421053, 1, 1},
    {"psi", ukPressure, 6894.75729316836, 1, 1}, {"Torr", ukPressure, 133.322368421053, 0, 1},
    {"N", ukForce, 1, 1, 1}, {"dyn", ukForce, 1e-5, 1, 1}, {"dy", ukForce, 1e-5, 1, 1},
    {"lbf", ukForce, 4.4482216152605, 0, 1}, {"pond", ukForce, 0.00980665, 1, 1},
    {"J", ukEnergy, 1, 1, 1}, {"e", ukEnergy, 1e-7, 1, 1}, {"c", ukEnergy, 4.184, 1, 1},
    {"cal", ukEnergy, 4.1868, 1, 1}, {"eV", ukEnergy, 1.602176634e-19, 1, 1},
    {"ev", ukEnergy, 1.602176634e-19, 1, 1}, {"HPh", ukEnergy, 2684519.5376961743, 0, 1},
    {"hh", ukEnergy, 2684519.5376961743, 0, 1}, {"Wh", ukEnergy, 3600, 1, 1},
    {"wh", ukEnergy, 3600, 1, 1}, {"flb", ukEnergy, 1.3558179483314004, 0, 1},
    {"BTU", ukEnergy, 1055.05585262, 0, 1}, {"btu", ukEnergy, 1055.05585262, 0, 1},
    {"HP", ukPower, 745.69987158227022, 0, 1}, {"h", ukPower, 745.69987158227022, 0, 1},
    {"PS", ukPower, 735.49875, 0, 1}, {"W", ukPower, 1, 1, 1}, {"w", ukPower, 1, 1, 1},
    {"T", ukMagnetism, 1, 1, 1}, {"ga", ukMagnetism, 1e-4, 1, 1},
    {"C", ukTemperature, 1, 0, 1}, {"cel", ukTemperature, 1, 0, 1},
    {"F", ukTemperature, 1, 0, 1}, {"fah", ukTemperature, 1, 0, 1},
    {"K", ukTemperature, 1, 1, 1}, {"kel", ukTemperature, 1, 1, 1},
    {"Rank", ukTemperature, 1, 0, 1}, {"Reau", ukTemperature, 1, 0, 1},
    {"tsp", ukVolume, 4.92892159375e-6, 0, 1}, {"tspm", ukVolume, 5e-6, 0, 1},
    {"tbs", ukVolume, 1.478676478125e-5, 0, 1}, {"oz", ukVolume, 2.95735295625e-5, 0, 1},
    {"cup", ukVolume, 2.365882365e-4, 0, 1}, {"pt", ukVolume, 4.73176473e-4, 0, 1},
    {"us_pt", ukVolume, 4.73176473e-4, 0, 1}, {"uk_pt", ukVolume, 5.6826125e-4, 0, 1},
    {"qt", ukVolume, 9.46352946e-4, 0, 1}, {"uk_qt", ukVolume, 1.1365225e-3, 0, 1},
    {"gal", ukVolume, 3.785411784e-3, 0, 1}, {"uk_gal", ukVolume, 4.54609e-3, 0, 1},
    {"l", ukVolume, 1e-3, 1, 1}, {"L", ukVolume, 1e-3, 1, 1}, {"lt", ukVolume, 1e-3, 1, 1},
    {"m3", ukVolume, 1, 1, 3}, {"m^3", ukVolume, 1, 1, 3},
    {"ang3", ukVolume, ANG * ANG * ANG, 1, 3}, {"ang^3", ukVolume, ANG * ANG * ANG, 1, 3},
    {"ft3", ukVolume, FOOT * FOOT * FOOT, 0, 1}, {"ft^3", ukVolume, FOOT * FOOT * FOOT, 0, 1},
    {"in3", ukVolume, INCH * INCH * INCH, 0, 1}, {"in^3", ukVolume, INCH * INCH * INCH, 0, 1},
    {"yd3", ukVolume, YARD * YARD * YARD, 0, 1}, {"yd^3", ukVolume, YARD * YARD * YARD, 0, 1},
    {"mi3", ukVolume, MILE * MILE * MILE, 0, 1}, {"mi^3", ukVolume, MILE * MILE * MILE, 0, 1},
    {"Nmi3", ukVolume, NMILE * NMILE * NMILE, 0, 1}, {"Nmi^3", ukVolume, NMILE * NMILE * NMILE, 0, 1},
    {"ly3", ukVolume, LIGHT_YEAR * LIGHT_YEAR * LIGHT_YEAR, 0, 1},
    {"ly^3", ukVolume, LIGHT_YEAR * LIGHT_YEAR * LIGHT_YEAR, 0, 1},
    {"Pica3", ukVolume, PICA * PICA * PICA, 0, 1}, {"Pica^3", ukVolume, PICA * PICA * PICA, 0, 1},
    {"Picapt3", ukVolume, PICA * PICA * PICA, 0, 1},
    {"Picapt^3", ukVolume, PICA * PICA * PICA, 0, 1},
    {"barrel", ukVolume, 0.158987294928, 0, 1}, {"bushel", ukVolume, 0.03523907016688, 0, 1},
    {"GRT", ukVolume, 2.8316846592, 0, 1}, {"regton", ukVolume, 2.8316846592, 0, 1},
    {"MTON", ukVolume, 1.13267386368, 0, 1},
    {"m2", ukArea, 1, 1, 2}, {"m^2", ukArea, 1, 1, 2}, {"ha", ukArea, 1e4, 0, 1},
    {"ar", ukArea, 100, 1, 1}, {"ang2", ukArea, ANG * ANG, 1, 2}, {"ang^2", ukArea, ANG * ANG, 1, 2},
    {"ft2", ukArea, FOOT * FOOT, 0, 1}, {"ft^2", ukArea, FOOT * FOOT, 0, 1},
    {"in2", ukArea, INCH * INCH, 0, 1}, {"in^2", ukArea, INCH * INCH, 0, 1},
    {"yd2", ukArea, YARD * YARD, 0, 1}, {"yd^2", ukArea, YARD * YARD, 0, 1},
    {"mi2", ukArea, MILE * MILE, 0, 1}, {"mi^2", ukArea, MILE * MILE, 0, 1},
    {"Nmi2", ukArea, NMILE * NMILE, 0, 1}, {"Nmi^2", ukArea, NMILE * NMILE, 0, 1},
    {"ly2", ukArea, LIGHT_YEAR * LIGHT_YEAR, 0, 1}, {"ly^2", ukArea, LIGHT_YEAR * LIGHT_YEAR, 0, 1},
    {"Pica2", ukArea, PICA * PICA, 0, 1}, {"Pica^2", ukArea, PICA * PICA, 0, 1},
    {"Picapt2", ukArea, PICA * PICA, 0, 1}, {"Picapt^2", ukArea, PICA * PICA, 0, 1},
    {"uk_acre", ukArea, 4046.8564224, 0, 1}, {"us_acre", ukArea, 4046.8726098742522, 0, 1},
    {"Morgen", ukArea, 2500, 0, 1},
    {"bit", ukInformation, 1, 2, 1}, {"byte", ukInformation, 8, 2, 1},
    {"m/s", ukSpeed, 1, 1, 1}, {"m/sec", ukSpeed, 1, 1, 1}, {"m/h", ukSpeed, 1.0 / 3600, 1, 1},
    {"m/hr", ukSpeed, 1.0 / 3600, 1, 1}, {"mph", ukSpeed, 0.44704, 0, 1},
    {"kn", ukSpeed, 1852.0 / 3600, 0, 1}, {"admkn", ukSpeed, 1853.184 / 3600, 0, 1},
};
// clang-format on

struct TsPrefix {
  // Compared with regard to case, which is all that separates "M" (1e6) from "m" (1e-3) and "P"
  // (1e15) from "p" (1e-12).
  const char* Text;
  // The multiplier for a plain unit; FindUnit raises it to the unit's Power.
  double Factor;
  // True limits the prefix to units whose Prefix is 2. Those units take the decimal prefixes too:
  // "kbyte" is 8000 bits, "kibyte" 8192.
  bool Binary;
};

// The order matters only if a name can be split in two ways that both give a unit, when the
// earlier row wins. "da" and "e" both stand for ten.
const TsPrefix PREFIXES[] = {{"Y", 1e24, false},
                             {"Z", 1e21, false},
                             {"E", 1e18, false},
                             {"P", 1e15, false},
                             {"T", 1e12, false},
                             {"G", 1e9, false},
                             {"M", 1e6, false},
                             {"k", 1e3, false},
                             {"h", 1e2, false},
                             {"da", 1e1, false},
                             {"e", 1e1, false},
                             {"d", 1e-1, false},
                             {"c", 1e-2, false},
                             {"m", 1e-3, false},
                             {"u", 1e-6, false},
                             {"n", 1e-9, false},
                             {"p", 1e-12, false},
                             {"f", 1e-15, false},
                             {"a", 1e-18, false},
                             {"z", 1e-21, false},
                             {"y", 1e-24, false},
                             {"ki", 1024.0, true},
                             {"Mi", 1048576.0, true},
                             {"Gi", 1073741824.0, true},
                             {"Ti", 1099511627776.0, true},
                             {"Pi", 1125899906842624.0, true},
                             {"Ei", 1152921504606846976.0, true},
                             {"Zi", 1180591620717411303424.0, true},
                             {"Yi", 1208925819614629174706176.0, true}};

// The unit a name stands for, with the factor of its prefix.
const TsUnit* FindUnit(const std::string& AName, double& AFactor) {
  // Whole names go before prefixed ones, so "pc" is the parsec and not a pico "c". A new row in
  // UNITS therefore takes over any prefixed name that is spelled the same.
  for (const TsUnit& u : UNITS)
    if (AName == u.Name) {
      AFactor = u.Factor;
      return &u;
    }
  // A prefix that fits the start but leaves no known unit does not end the search: "dar" fails as
  // "da" with "r" and is then found as "d" with "ar", a tenth of 100 m2.
  for (const TsPrefix& p : PREFIXES) {
    const size_t n = std::strlen(p.Text);
    // Something must remain after the prefix, so a bare "k" names no unit.
    if (AName.size() <= n || AName.compare(0, n, p.Text) != 0) continue;
    const std::string rest = AName.substr(n);
    for (const TsUnit& u : UNITS) {
      // Refuses prefixes the unit does not take: "kft" fails because "ft" has Prefix 0, and "kig"
      // because a binary prefix needs Prefix 2.
      if (rest != u.Name || u.Prefix == 0 || (p.Binary && u.Prefix != 2)) continue;
      // The prefix belongs to the length, so it is raised along with it: "km2" is 1000 squared, or
      // 1e6 m2, not 1000 m2.
      AFactor = u.Factor * std::pow(p.Factor, u.Power);
      return &u;
    }
  }
  // AFactor is left as the caller set it here, so the pointer must be tested before the factor
  // means anything.
  return nullptr;
}

// A temperature in kelvin and back.
double ToKelvin(const std::string& AUnit, double AValue, double AFactor) {
  // AUnit is the name as typed, prefix included. Matching whole names is enough for these scales
  // because their rows take no prefix; a name such as "mK" falls through to the last line, where
  // 300 becomes 300 * 0.001 = 0.3 K.
  if (AUnit == "C" || AUnit == "cel") return AValue + 273.15;
  // The 32 comes off before scaling: 212 F gives 180 * 5 / 9 + 273.15 = 373.15 K.
  if (AUnit == "F" || AUnit == "fah") return (AValue - 32) * 5 / 9 + 273.15;
  if (AUnit == "Rank") return AValue * 5 / 9;
  if (AUnit == "Reau") return AValue * 1.25 + 273.15;
  return AValue * AFactor;  // K, kel, prefixed
}

// Undoes ToKelvin step by step in reverse order, so a scale changed or added in one must be
// changed in the other. AFactor is that of the target unit: 0.3 K in "mK" is 0.3 / 0.001 = 300.
double FromKelvin(const std::string& AUnit, double AValue, double AFactor) {
  if (AUnit == "C" || AUnit == "cel") return AValue - 273.15;
  if (AUnit == "F" || AUnit == "fah") return (AValue - 273.15) * 9 / 5 + 32;
  if (AUnit == "Rank") return AValue * 9 / 5;
  if (AUnit == "Reau") return (AValue - 273.15) / 1.25;
  return AValue / AFactor;
}

}  // namespace

// Expects three arguments. They are read from left to right and the first that fails supplies the
// error, before any unit is looked up.
void fpsCONVERT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x;
  std::string from, to;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], x, err) || !ArgText(Args[1], from, err) || !ArgText(Args[2], to, err)) {
    Result = ErrorResult(err);
    return;
  }
  double f1 = 1, f2 = 1;
  const TsUnit* a = FindUnit(from, f1);
  const TsUnit* b = FindUnit(to, f2);
  // The null tests must come first, as Kind is read through both pointers. Without the kind test,
  // grams would be divided by metres and give a meaningless number.
  if (a == nullptr || b == nullptr || a->Kind != b->Kind) {
    Result = ErrorResult(errArgError);
    return;
  }
  // A ratio of factors cannot move the zero point: 0 C must become 32 F, which it does by way of
  // 273.15 K.
  if (a->Kind == ukTemperature) {
    Result = FloatResult(FromKelvin(to, ToKelvin(from, x, f1), f2));
    return;
  }
  // Into the base unit, then out of it: 1 "mi" to "km" is 1 * 1609.344 / 1000 = 1.609344.
  Result = FloatResult(x * f1 / f2);
}

}  // namespace tabulon
