// The names of the format enumerations, in ordinal order, for texts that
// describe cell formats (inspection lines, format descriptions).
#pragma once

namespace tabulon {

// Indexed by ordinal from 0 to 18, so ordinal 2 reads "fsGray75". The array has no end marker, and
// a value inserted into the enumeration without its name here would shift the later names.
inline constexpr const char* FILL_STYLE_NAMES[] = {
    "fsNoFill",         "fsSolidFill",        "fsGray75",
    "fsGray50",         "fsGray25",           "fsGray12",
    "fsGray6",          "fsStripeHor",        "fsStripeVert",
    "fsStripeDiagUp",   "fsStripeDiagDown",   "fsThinStripeHor",
    "fsThinStripeVert", "fsThinStripeDiagUp", "fsThinStripeDiagDown",
    "fsHatchDiag",      "fsThinHatchDiag",    "fsThickHatchDiag",
    "fsThinHatchHor"};
// Ordinals 0 to 7; a caller must keep its index within them, since plain array access checks
// nothing.
inline constexpr const char* HOR_ALIGNMENT_NAMES[] = {
    "haDefault", "haLeft",    "haCenter",           "haRight",
    "haFill",    "haJustify", "haCenterContinuous", "haDistributed"};
inline constexpr const char* VERT_ALIGNMENT_NAMES[] = {"vaDefault", "vaTop",     "vaCenter",
                                                       "vaBottom",  "vaJustify", "vaDistributed"};
// Ordinals 0 to 19: 5 reads "nfFraction" and 19, the last, "nfCustom".
inline constexpr const char* NUMBER_FORMAT_NAMES[] = {
    "nfGeneral",  "nfFixed",     "nfFixedTh",      "nfExp",           "nfPercentage",
    "nfFraction", "nfCurrency",  "nfCurrencyRed",  "nfShortDateTime", "nfShortDate",
    "nfLongDate", "nfShortTime", "nfLongTime",     "nfShortTimeAM",   "nfLongTimeAM",
    "nfDayMonth", "nfMonthYear", "nfTimeInterval", "nfText",          "nfCustom"};
inline constexpr const char* CELL_BORDER_NAMES[] = {"cbNorth", "cbWest",   "cbEast",
                                                    "cbSouth", "cbDiagUp", "cbDiagDown"};
// Ordinals 0 to 2, with the default mode first.
inline constexpr const char* BIDI_MODE_NAMES[] = {"bdDefault", "bdLTR", "bdRTL"};

}  // namespace tabulon
