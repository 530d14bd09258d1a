#include "compare/markdown_scan.h"

#include "common/text.h"

namespace tesmara::markdown_scan {

qsizetype skip_space(const QString& s, qsizetype i) {
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    if (!is_space(c)) break;
    i += units;
  }
  return i;
}

qsizetype bullet_marker_length(const QString& s) {
  if (s.isEmpty() || (s.at(0) != u'-' && s.at(0) != u'*')) return 0;
  const qsizetype end = skip_space(s, 1);
  return end > 1 ? end : 0;
}

qsizetype number_marker_length(const QString& s) {
  qsizetype i = 0;
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    if (QChar::category(c) != QChar::Number_DecimalDigit) break;
    i += units;
  }
  if (i == 0 || i >= s.size() || (s.at(i) != u'.' && s.at(i) != u')')) return 0;
  const qsizetype end = skip_space(s, i + 1);
  return end > i + 1 ? end : 0;
}

qsizetype heading_marker_length(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i) == u'#') ++i;
  if (i < 1 || i > 6) return 0;
  const qsizetype end = skip_space(s, i);
  return end > i ? end : 0;
}

QString unwrap_code_spans(const QString& s) {
  if (!s.contains(u'`')) return s;
  QString out;
  out.reserve(s.size());
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    if (s.at(i) != u'`') {
      out.append(s.at(i));
      ++i;
      continue;
    }
    const qsizetype close = s.indexOf(u'`', i + 1);
    if (close < 0) {
      out.append(QStringView(s).mid(i));
      break;
    }
    if (close == i + 1) {
      // "``": no span can start here; the second backtick may open one.
      out.append(u'`');
      ++i;
      continue;
    }
    out.append(QStringView(s).mid(i + 1, close - i - 1));
    i = close + 1;
  }
  return out;
}

QString collapse_space(const QString& s) {
  QString out;
  out.reserve(s.size());
  bool in_space = false;
  qsizetype i = 0;
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    if (is_space(c)) {
      in_space = true;
    } else {
      if (in_space && !out.isEmpty()) out.append(u' ');
      in_space = false;
      out.append(QStringView(s).mid(i, units));
    }
    i += units;
  }
  return out;
}

}  // namespace tesmara::markdown_scan
