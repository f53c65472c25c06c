// Regular expressions over text: REGEXTEST, REGEXEXTRACT and REGEXREPLACE,
// on ICU's engine. Case sensitivity 0 (the default) matches case, 1 ignores
// it. A pattern that does not compile, or a match that runs too long (a
// pattern that backtracks without end), gives #VALUE!: a formula can never
// hang the calculation.
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// Steps of the match engine one call may take (in the order of a second);
// beyond them the match fails instead of hanging.
constexpr int32_t MATCH_TIME_LIMIT = 1000;

// The last compiled pattern: a formula filled down a column asks for the
// same one again and again.
struct TsCompiledPattern {
  std::string Text;
  bool IgnoreCase = false;
  std::unique_ptr<icu::RegexPattern> Pattern;
};

const icu::RegexPattern* Compile(const std::string& AText, bool AIgnoreCase) {
  thread_local TsCompiledPattern cache;
  if (cache.Pattern && cache.Text == AText && cache.IgnoreCase == AIgnoreCase)
    return cache.Pattern.get();
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(AText),
                                 AIgnoreCase ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
  if (U_FAILURE(status)) return nullptr;
  cache.Text = AText;
  cache.IgnoreCase = AIgnoreCase;
  cache.Pattern = std::move(pattern);
  return cache.Pattern.get();
}

std::string ToUTF8(const icu::UnicodeString& AText) {
  std::string out;
  AText.toUTF8String(out);
  return out;
}

// The arguments every function shares: the text, the pattern and (at
// ACaseIndex) the case sensitivity, 0 or 1.
struct TsRegexCall {
  icu::UnicodeString Text;
  std::unique_ptr<icu::RegexMatcher> Matcher;
  TsErrorValue Error = errOK;

  TsRegexCall(const TsExprParameterArray& Args, size_t ACaseIndex) {
    std::string text, pattern;
    int64_t caseMode = 0;
    if (!ArgText(Args[0], text, Error) || !ArgText(Args[1], pattern, Error)) return;
    if (Args.size() > ACaseIndex && !IsMissing(Args, ACaseIndex) &&
        !ArgInteger(Args[ACaseIndex], caseMode, Error, 0, 1))
      return;
    const icu::RegexPattern* compiled = Compile(pattern, caseMode == 1);
    if (compiled == nullptr) {
      Error = errWrongType;
      return;
    }
    Text = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    Matcher.reset(compiled->matcher(Text, status));
    if (U_FAILURE(status)) {
      Error = errWrongType;
      Matcher.reset();
      return;
    }
    Matcher->setTimeLimit(MATCH_TIME_LIMIT, status);
  }

  // The next match; false at the end or (with Error set) when the engine
  // gave up.
  bool Find() {
    UErrorCode status = U_ZERO_ERROR;
    const bool found = Matcher->find(status);
    if (U_FAILURE(status)) {
      Error = errWrongType;
      return false;
    }
    return found;
  }

  icu::UnicodeString Group(int32_t AGroup) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString g = Matcher->group(AGroup, status);
    return U_FAILURE(status) ? icu::UnicodeString() : g;
  }

  bool GroupMatched(int32_t AGroup) const {
    UErrorCode status = U_ZERO_ERROR;
    return Matcher->start(AGroup, status) >= 0 && U_SUCCESS(status);
  }
};

TsArgValue TextValue(const icu::UnicodeString& AText) {
  TsArgValue v;
  v.Kind = vkString;
  v.Text = ToUTF8(AText);
  return v;
}

// The replacement of one match: "$n" and "${n}" stand for group n ("$0" the
// whole match), "${name}" for a named group, "$$" for "$"; anything else is
// literal.
void AppendReplacement(const TsRegexCall& ACall, const icu::UnicodeString& ATemplate,
                       icu::UnicodeString& AOut) {
  const int32_t groups = ACall.Matcher->groupCount();
  const int32_t length = ATemplate.length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = ATemplate.charAt(i);
    if (c != u'$' || i + 1 >= length) {
      AOut.append(c);
      continue;
    }
    const char16_t next = ATemplate.charAt(i + 1);
    if (next == u'$') {
      AOut.append(u'$');
      ++i;
      continue;
    }
    if (next == u'{') {
      const int32_t close = ATemplate.indexOf(u'}', i + 2);
      if (close < 0) {
        AOut.append(c);
        continue;
      }
      const icu::UnicodeString name(ATemplate, i + 2, close - i - 2);
      int32_t group = -1;
      if (!name.isEmpty() && name.length() <= 3 && name.charAt(0) >= u'0' &&
          name.charAt(0) <= u'9') {
        group = 0;
        for (int32_t k = 0; k < name.length() && group >= 0; ++k) {
          const char16_t d = name.charAt(k);
          group = d >= u'0' && d <= u'9' ? group * 10 + (d - u'0') : -1;
        }
      } else {
        UErrorCode status = U_ZERO_ERROR;
        group = ACall.Matcher->pattern().groupNumberFromName(name, status);
        if (U_FAILURE(status)) group = -1;
      }
      if (group < 0) {
        AOut.append(c);
        continue;
      }
      if (group <= groups) AOut.append(ACall.Group(group));
      i = close;
      continue;
    }
    int32_t j = i + 1, group = 0, digits = 0;
    while (j < length && ATemplate.charAt(j) >= u'0' && ATemplate.charAt(j) <= u'9' && digits < 3) {
      group = group * 10 + (ATemplate.charAt(j) - u'0');
      ++j;
      ++digits;
    }
    if (digits == 0) {
      AOut.append(c);
      continue;
    }
    if (group <= groups) AOut.append(ACall.Group(group));
    i = j - 1;
  }
}

}  // namespace

// REGEXTEST(text, pattern, [case sensitivity]).
void fpsREGEXTEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsRegexCall call(Args, 2);
  if (call.Error != errOK) {
    Result = ErrorResult(call.Error);
    return;
  }
  const bool found = call.Find();
  Result = call.Error != errOK ? ErrorResult(call.Error) : BooleanResult(found);
}

// REGEXEXTRACT(text, pattern, [return mode], [case sensitivity]): mode 0
// the first match, 1 every match (a column), 2 the capture groups of the
// first match (a row). No match is #N/A.
void fpsREGEXEXTRACT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t mode = 0;
  TsErrorValue err = errOK;
  if (Args.size() > 2 && !IsMissing(Args, 2) && !ArgInteger(Args[2], mode, err, 0, 2)) {
    Result = ErrorResult(err);
    return;
  }
  TsRegexCall call(Args, 3);
  if (call.Error != errOK) {
    Result = ErrorResult(call.Error);
    return;
  }
  std::vector<TsArgValue> values;
  uint32_t rows = 1, cols = 1;
  if (mode == 1) {
    while (call.Find()) values.push_back(TextValue(call.Group(0)));
    rows = static_cast<uint32_t>(values.size());
  } else if (call.Find()) {
    if (mode == 0) {
      values.push_back(TextValue(call.Group(0)));
    } else {
      const int32_t groups = call.Matcher->groupCount();
      for (int32_t g = 1; g <= groups; ++g)
        values.push_back(TextValue(call.GroupMatched(g) ? call.Group(g) : icu::UnicodeString()));
      cols = static_cast<uint32_t>(values.size());
    }
  }
  if (call.Error != errOK) {
    Result = ErrorResult(call.Error);
    return;
  }
  if (values.empty()) {
    Result = ErrorResult(errArgError);
    return;
  }
  Result = ArrayOrValue(rows, cols, values);
}

// REGEXREPLACE(text, pattern, replacement, [occurrence], [case
// sensitivity]): occurrence 0 replaces every match, n the n-th, -n the n-th
// from the end.
void fpsREGEXREPLACE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string replacement;
  int64_t occurrence = 0;
  TsErrorValue err = errOK;
  if (!ArgText(Args[2], replacement, err) ||
      (Args.size() > 3 && !IsMissing(Args, 3) && !ArgInteger(Args[3], occurrence, err))) {
    Result = ErrorResult(err);
    return;
  }
  TsRegexCall call(Args, 4);
  if (call.Error != errOK) {
    Result = ErrorResult(call.Error);
    return;
  }
  const icu::UnicodeString replacementText = icu::UnicodeString::fromUTF8(replacement);
  // A count from the end needs the number of matches first.
  if (occurrence < 0) {
    int64_t count = 0;
    while (call.Find()) ++count;
    if (call.Error != errOK) {
      Result = ErrorResult(call.Error);
      return;
    }
    occurrence = count + occurrence + 1;
    if (occurrence < 1) {
      Result = StringResult(ToUTF8(call.Text));
      return;
    }
    call.Matcher->reset();
  }
  icu::UnicodeString out;
  int32_t copied = 0;
  int64_t index = 0;
  UErrorCode status = U_ZERO_ERROR;
  while (call.Find()) {
    ++index;
    if (occurrence != 0 && index != occurrence) continue;
    const int32_t start = call.Matcher->start(status), end = call.Matcher->end(status);
    out.append(call.Text, copied, start - copied);
    AppendReplacement(call, replacementText, out);
    copied = end;
    if (occurrence != 0) break;
  }
  if (call.Error != errOK || U_FAILURE(status)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  out.append(call.Text, copied, call.Text.length() - copied);
  std::string text = ToUTF8(out);
  if (out.countChar32() > static_cast<int32_t>(MAX_TEXT_LENGTH)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = StringResult(std::move(text));
}

}  // namespace tabulon
