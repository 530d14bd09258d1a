#include "audit/unified_diff.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace tesmara {

namespace {

struct Lines {
  QStringList lines;
  bool final_break = true;  // the last line ends with a line break
};

Lines split(const std::optional<QString>& text) {
  Lines out;
  if (!text || text->isEmpty()) return out;
  out.lines = text->split(u'\n');
  if (out.lines.back().isEmpty())
    out.lines.removeLast();
  else
    out.final_break = false;
  return out;
}

struct Edit {
  char kind;  // ' ', '-', '+'
  qsizetype a;  // index in the old lines (kind ' ' and '-')
  qsizetype b;  // index in the new lines (kind ' ' and '+')
};

// The edit script: common prefix and suffix kept, the middle by longest common subsequence
// when it is small enough, else replaced as a whole (still a correct diff).
std::vector<Edit> edits(const Lines& x, const Lines& y) {
  const QStringList& a = x.lines;
  const QStringList& b = y.lines;
  // A last line without a break differs from the same text with one.
  auto same = [&](qsizetype i, qsizetype j) {
    if (a[i] != b[j]) return false;
    const bool a_last = i == a.size() - 1, b_last = j == b.size() - 1;
    const bool a_break = !a_last || x.final_break, b_break = !b_last || y.final_break;
    return a_break == b_break;
  };
  qsizetype pre = 0;
  while (pre < a.size() && pre < b.size() && same(pre, pre)) ++pre;
  qsizetype suf = 0;
  while (suf < a.size() - pre && suf < b.size() - pre && same(a.size() - 1 - suf, b.size() - 1 - suf)) ++suf;
  const qsizetype n = a.size() - pre - suf, m = b.size() - pre - suf;

  std::vector<Edit> out;
  for (qsizetype i = 0; i < pre; ++i) out.push_back({' ', i, i});
  if (n > 0 && m > 0 && static_cast<double>(n) * static_cast<double>(m) <= 4e6) {
    std::vector<int> lcs(static_cast<size_t>((n + 1) * (m + 1)), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return lcs[static_cast<size_t>(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
      for (qsizetype j = m - 1; j >= 0; --j)
        at(i, j) = same(pre + i, pre + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && same(pre + i, pre + j)) {
        out.push_back({' ', pre + i, pre + j});
        ++i, ++j;
      } else if (j < m && (i == n || at(i, j + 1) > at(i + 1, j))) {
        out.push_back({'+', -1, pre + j});
        ++j;
      } else {
        out.push_back({'-', pre + i, -1});
        ++i;
      }
    }
  } else {
    for (qsizetype i = 0; i < n; ++i) out.push_back({'-', pre + i, -1});
    for (qsizetype j = 0; j < m; ++j) out.push_back({'+', -1, pre + j});
  }
  for (qsizetype k = 0; k < suf; ++k) out.push_back({' ', a.size() - suf + k, b.size() - suf + k});
  return out;
}

QString range(qsizetype start, qsizetype count) {
  // An empty range names the line before it.
  if (count == 0) return QString::number(start) + QStringLiteral(",0");
  if (count == 1) return QString::number(start + 1);
  return QString::number(start + 1) + u',' + QString::number(count);
}

}  // namespace

QString unified_diff(const std::optional<QString>& before, const std::optional<QString>& after, const QString& name) {
  if (before == after) return QString();
  const Lines x = split(before), y = split(after);
  const std::vector<Edit> script = edits(x, y);
  constexpr qsizetype kContext = 3;

  QString out = QStringLiteral("--- ") + (before ? QStringLiteral("a/") + name : QStringLiteral("/dev/null")) + u'\n';
  out += QStringLiteral("+++ ") + (after ? QStringLiteral("b/") + name : QStringLiteral("/dev/null")) + u'\n';
  const qsizetype total = static_cast<qsizetype>(script.size());
  qsizetype k = 0;
  while (k < total) {
    // The next change, and the hunk around it: changes closer than twice the context join.
    while (k < total && script[static_cast<size_t>(k)].kind == ' ') ++k;
    if (k >= total) break;
    const qsizetype start = std::max<qsizetype>(0, k - kContext);
    qsizetype end = k;
    qsizetype last_change = k;
    while (end < total) {
      if (script[static_cast<size_t>(end)].kind != ' ') last_change = end;
      else if (end - last_change > 2 * kContext) break;
      ++end;
    }
    end = std::min(total, last_change + kContext + 1);

    qsizetype a_start = -1, b_start = -1, a_count = 0, b_count = 0;
    QString body;
    for (qsizetype e = start; e < end; ++e) {
      const Edit& ed = script[static_cast<size_t>(e)];
      const bool on_a = ed.kind != '+', on_b = ed.kind != '-';
      if (on_a && a_start < 0) a_start = ed.a;
      if (on_b && b_start < 0) b_start = ed.b;
      if (on_a) ++a_count;
      if (on_b) ++b_count;
      const QString& text = on_a ? x.lines[ed.a] : y.lines[ed.b];
      body += QChar::fromLatin1(ed.kind) + text + u'\n';
      const bool a_last_open = on_a && ed.a == x.lines.size() - 1 && !x.final_break;
      const bool b_last_open = on_b && ed.b == y.lines.size() - 1 && !y.final_break;
      if ((ed.kind == '-' && a_last_open) || (ed.kind == '+' && b_last_open) ||
          (ed.kind == ' ' && (a_last_open || b_last_open)))
        body += QStringLiteral("\\ No newline at end of file\n");
    }
    // Where a side has no line in the hunk, its position is the line before the hunk.
    if (a_start < 0) {
      a_start = 0;
      for (qsizetype e = start - 1; e >= 0; --e)
        if (script[static_cast<size_t>(e)].kind != '+') {
          a_start = script[static_cast<size_t>(e)].a + 1;
          break;
        }
    }
    if (b_start < 0) {
      b_start = 0;
      for (qsizetype e = start - 1; e >= 0; --e)
        if (script[static_cast<size_t>(e)].kind != '-') {
          b_start = script[static_cast<size_t>(e)].b + 1;
          break;
        }
    }
    out += QStringLiteral("@@ -") + range(a_start, a_count) + QStringLiteral(" +") + range(b_start, b_count) +
           QStringLiteral(" @@\n") + body;
    k = end;
  }
  return out;
}

}  // namespace tesmara
