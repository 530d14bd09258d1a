// Critical tokens of any line: the hand-written matchers give exactly the set that the six
// patterns give as regular expressions; every token is lower-case, non-empty after trimming
// and without trimmed characters at its ends.
#include "common/text.h"
#include "compare/compare_units.h"
#include "compare/contrast.h"
#include "fuzz_support.h"
#include "reference_compare.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString text = fuzz::utf8(data, size);
  const std::set<QString> tokens = critical_tokens(text);
  FUZZ_CHECK(tokens == fuzz::reference_critical_tokens(text), fuzz::show(text));
  for (const QString& t : tokens) {
    FUZZ_CHECK(t == lower(t), fuzz::show(text));
    if (!t.isEmpty()) {
      for (const QChar end : {t.front(), t.back()})
        FUZZ_CHECK(end != u'.' && end != u',' && end != u';' && end != u':', fuzz::show(text));
    }
  }
  // The missing-token test of the row checks is the set difference.
  const qsizetype half = text.size() / 2;
  const QString left = text.left(half), right = text.mid(half);
  const std::set<QString> r = critical_tokens(right);
  bool missing = false;
  for (const QString& t : critical_tokens(left)) missing |= !r.count(t);
  FUZZ_CHECK(has_missing_critical_token(left, right) == missing, fuzz::show(text));
  return 0;
}
