// Text functions of East Asian and Thai workbooks: character widths (ASC
// to half width, DBCS and JIS to full width, on ICU's transforms), the
// phonetic guide (PHONETIC) and amounts in Thai words (BAHTTEXT).
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

// ICU's width transforms, built once per thread (building one parses its
// rules).
const icu::Transliterator* WidthTransform(bool AToFull) {
  thread_local std::unique_ptr<icu::Transliterator> half, full;
  std::unique_ptr<icu::Transliterator>& t = AToFull ? full : half;
  if (!t) {
    UErrorCode status = U_ZERO_ERROR;
    t.reset(icu::Transliterator::createInstance(
        AToFull ? "Halfwidth-Fullwidth" : "Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
  }
  return t.get();
}

void ChangeWidth(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AToFull) {
  std::string text;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], text, err)) {
    Result = ErrorResult(err);
    return;
  }
  const icu::Transliterator* t = WidthTransform(AToFull);
  if (t == nullptr) {
    Result = StringResult(text);
    return;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  t->transliterate(u);
  std::string out;
  u.toUTF8String(out);
  Result = StringResult(std::move(out));
}

const char* const THAI_DIGITS[] = {"ศูนย์", "หนึ่ง", "สอง", "สาม", "สี่",
                                   "ห้า",  "หก",  "เจ็ด", "แปด", "เก้า"};
// The places within a group of six digits, from the units up.
const char* const THAI_PLACES[] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};

// 1..999999 in words. A 1 in the tens is "สิบ" alone, a 2 there "ยี่สิบ";
// a 1 in the units after a ten is "เอ็ด".
void AppendThaiGroup(int64_t AValue, std::string& AOut) {
  int digits[6];
  for (int i = 0; i < 6; ++i, AValue /= 10) digits[i] = static_cast<int>(AValue % 10);
  for (int place = 5; place >= 0; --place) {
    const int d = digits[place];
    if (d == 0) continue;
    if (place == 1 && d == 1) {
      AOut += "สิบ";
    } else if (place == 1 && d == 2) {
      AOut += "ยี่สิบ";
    } else if (place == 0 && d == 1 && digits[1] != 0) {
      AOut += "เอ็ด";
    } else {
      AOut += THAI_DIGITS[d];
      AOut += THAI_PLACES[place];
    }
  }
}

// Any whole number of baht: groups of six digits joined by "ล้าน".
void AppendThaiNumber(double AValue, std::string& AOut) {
  if (AValue >= 1e6) {
    const double high = std::floor(AValue / 1e6);
    AppendThaiNumber(high, AOut);
    AOut += "ล้าน";
    AValue -= high * 1e6;
    if (AValue > 0) AppendThaiGroup(static_cast<int64_t>(AValue), AOut);
    return;
  }
  AppendThaiGroup(static_cast<int64_t>(AValue), AOut);
}

}  // namespace

void fpsASC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ChangeWidth(Result, Args, false);
}

void fpsDBCS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ChangeWidth(Result, Args, true);
}

// PHONETIC(reference): the phonetic guide of the first cell. Workbooks keep
// no separate reading here, so it is the cell's own text.
void fpsPHONETIC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsExpressionResult& a = Args[0];
  if (a.ResultType == rtError) {
    Result = a;
    return;
  }
  if (!IsReference(a)) {
    Result = ErrorResult(errArgError);
    return;
  }
  const TsValueMatrix m(a);
  if (m.Error() != errOK) {
    Result = ErrorResult(m.Error());
    return;
  }
  const TsArgValue v = m.At(0, 0);
  if (v.Kind == vkError)
    Result = ErrorResult(v.Error);
  else
    Result = StringResult(v.Kind == vkString ? v.Text : std::string());
}

// BAHTTEXT(number): the amount rounded to satang, in Thai words: baht,
// then "ถ้วน" (exactly) or the satang.
void fpsBAHTTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::string out;
  if (x < 0) out = "ลบ";
  // Rounded as the amount shows (1.005 is one baht and one satang).
  const double cents = std::round(RoundToDigits(std::fabs(x), 2, rdNearest) * 100);
  if (cents >= 1e17) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double baht = std::floor(cents / 100);
  const auto satang = static_cast<int64_t>(cents - baht * 100);
  if (baht > 0) {
    AppendThaiNumber(baht, out);
    out += "บาท";
  } else if (satang == 0) {
    out += "ศูนย์บาท";
  }
  if (satang == 0) {
    out += "ถ้วน";
  } else {
    AppendThaiGroup(satang, out);
    out += "สตางค์";
  }
  Result = StringResult(std::move(out));
}

}  // namespace tabulon
