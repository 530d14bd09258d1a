/*
 * Takes path texts apart into a root and a list of components and puts them together again, purely
 * as text and without looking at the file system. split_path and assemble are the two halves: run
 * back to back they give the normal form, and the functions for parents, names and comparisons
 * work on the list in between. A ".." stays an ordinary component except in path_lexically_normal,
 * which path_is_strictly_below applies to both sides first. Separators, roots and case sensitivity
 * depend on the platform.
 */
#include "common/path_text.h"

namespace tesmara {

QChar path_separator() {
#ifdef _WIN32
  return u'\\';
#else
  return u'/';
#endif
}

namespace {

bool is_sep(QChar c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/';
#else
  return c == u'/';
#endif
}

// Splits off the root ("/" or, on Windows, "C:\", "C:", "\\server\share\") and returns the
// remaining components with "." and empty parts dropped.
void split_path(const QString& path, QString& root, QStringList& parts) {
  root.clear();
  parts.clear();
  qsizetype i = 0;
#ifdef _WIN32
  if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter()) {
    root = path.left(2);
    i = 2;
    // Without a separator here the root stays "C:", which keeps "C:x" distinct from "C:\x".
    if (i < path.size() && is_sep(path.at(i))) {
      root += u'\\';
      while (i < path.size() && is_sep(path.at(i))) ++i;
    }
  } else if (path.size() >= 2 && is_sep(path.at(0)) && is_sep(path.at(1))) {
    // UNC: \\server\share
    qsizetype j = 2;
    QStringList unc;
    // Takes at most two components, and a run of separators counts as one: "\\srv\pub\a\b" gives
    // the root "\\srv\pub\" and leaves a and b as parts.
    while (j < path.size() && unc.size() < 2) {
      qsizetype k = j;
      while (k < path.size() && !is_sep(path.at(k))) ++k;
      if (k > j) unc << path.mid(j, k - j);
      while (k < path.size() && is_sep(path.at(k))) ++k;
      j = k;
    }
    root = QStringLiteral("\\\\") + unc.join(u'\\') + u'\\';
    i = j;
  } else if (!path.isEmpty() && is_sep(path.at(0))) {
    root = QStringLiteral("\\");
    while (i < path.size() && is_sep(path.at(i))) ++i;
  }
#else
  if (!path.isEmpty() && is_sep(path.at(0))) {
    // POSIX keeps exactly two leading slashes; normalise them to one like most tools do.
    root = QStringLiteral("/");
    while (i < path.size() && is_sep(path.at(i))) ++i;
  }
#endif
  qsizetype start = i;
  const qsizetype n = path.size();
  // Runs one step past the last character so that a final component without a separator behind it
  // is stored too. i == n must be tested first, as at(n) would be out of range.
  for (; i <= n; ++i) {
    if (i == n || is_sep(path.at(i))) {
      const QString part = path.mid(start, i - start);
      if (!part.isEmpty() && part != QStringLiteral(".")) parts << part;
      start = i + 1;
    }
  }
}

QString assemble(const QString& root, const QStringList& parts) {
  const QString body = parts.join(path_separator());
  // No separator is put between root and body: a root that needs one already ends in it. Only a
  // path with neither root nor components becomes ".".
  if (root.isEmpty()) return body.isEmpty() ? QStringLiteral(".") : body;
  return root + body;
}

}  // namespace

QString path_text(const QString& path) {
  QString root;
  QStringList parts;
  split_path(path, root, parts);
  return assemble(root, parts);
}

QString path_to_json(const QString& path) { return path_text(path); }

QString json_to_path(const QString& text) { return text; }

QString path_join(const QString& base, const QString& name) {
  // An empty base must not reach the join below: "" and "a" would become "/a", an absolute path.
  if (base.isEmpty()) return path_text(name);
  return path_text(base + path_separator() + name);
}

QString path_join(const QString& base, const QStringList& names) {
  QString out = base;
  for (const QString& n : names) out = path_join(out, n);
  return out;
}

QStringList path_parts(const QString& path) {
  QString root;
  QStringList parts;
  split_path(path, root, parts);
  if (!root.isEmpty()) parts.prepend(root);
  return parts;
}

QString path_name(const QString& path) {
  QString root;
  QStringList parts;
  split_path(path, root, parts);
  return parts.isEmpty() ? QString() : parts.last();
}

QString path_parent(const QString& path) {
  QString root;
  QStringList parts;
  split_path(path, root, parts);
  // With no component left to drop, a root is its own parent and "." stays ".".
  if (!parts.isEmpty()) parts.removeLast();
  return assemble(root, parts);
}

QString path_suffix(const QString& path) {
  const QString name = path_name(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // dot is -1 without a dot and 0 for a name like ".profile"; both have no suffix. "a.tar.gz"
  // gives ".gz".
  if (dot <= 0 || dot == name.size() - 1) return QString();
  return name.mid(dot);
}

QString path_stem(const QString& path) {
  const QString name = path_name(path);
  const QString suffix = path_suffix(name);
  return name.left(name.size() - suffix.size());
}

std::optional<QStringList> path_relative_parts(const QString& path, const QString& base) {
  QString proot, broot;
  QStringList p, b;
  split_path(path, proot, p);
  split_path(base, broot, b);
#ifdef _WIN32
  const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
  const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  // A relative and an absolute path never match, whatever their components.
  if (proot.compare(broot, cs) != 0) return std::nullopt;
  if (b.size() > p.size()) return std::nullopt;
  // Whole components are compared, so "/a/bc" does not count as below "/a/b".
  for (qsizetype i = 0; i < b.size(); ++i) {
    if (p.at(i).compare(b.at(i), cs) != 0) return std::nullopt;
  }
  // Equal paths give an empty list, which callers must tell apart from none.
  return p.mid(b.size());
}

QString path_lexically_normal(const QString& path) {
  QString root;
  QStringList parts;
  split_path(path, root, parts);
  QStringList out;
  for (const QString& part : parts) {
    if (part == QStringLiteral("..")) {
      // A ".." cancels the component before it, but not a ".." that was kept: "a/../../b" becomes
      // "../b", while "/../b" becomes "/b".
      if (!out.isEmpty() && out.last() != QStringLiteral("..")) {
        out.removeLast();
      } else if (root.isEmpty()) {
        out << part;  // a relative path may climb above its start
      }  // above the root there is nothing: drop it
    } else {
      out << part;
    }
  }
  return assemble(root, out);
}

bool path_is_strictly_below(const QString& path, const QString& base) {
  const auto rel = path_relative_parts(path_lexically_normal(path), path_lexically_normal(base));
  if (!rel || rel->isEmpty()) return false;
  // A relative base of "." has no components, so "../x" passes the comparison with ".." in front
  // although it lies outside.
  return rel->first() != QStringLiteral("..");
}

QString expand_tilde(const QString& path, const QString& home) {
  if (path == QStringLiteral("~")) return path_text(home);
  // Other texts, "~name/x" included, are returned as they are, without normalising.
  if (path.size() >= 2 && path.at(0) == u'~' && is_sep(path.at(1)))
    return path_join(home, path.mid(2));
  return path;
}

}  // namespace tesmara
