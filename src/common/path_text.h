#pragma once
// Path text: paths are kept, shown, stored and compared as text in the platform's normal form
// (platform separators, no repeated or trailing separators, no "." parts, ".." kept, never
// made absolute).
#include <QString>
#include <QStringList>
#include <optional>

namespace tesmara {

QChar path_separator();
// The normal form of a path text. "" and "." give ".".
QString path_text(const QString& path);
// A path as it is written into JSON files: its normal form.
QString path_to_json(const QString& path);
// A path text read from a JSON file, taken over exactly as stored (no resolving). Stored texts
// are untrusted: callers check containment (path_is_strictly_below) before using them.
QString json_to_path(const QString& text);
// Joins parts and normalises; an absolute later part does not replace earlier ones.
QString path_join(const QString& base, const QString& name);
QString path_join(const QString& base, const QStringList& names);
// Components of the normal form (the root "/" or "C:\" is one component).
QStringList path_parts(const QString& path);
QString path_name(const QString& path);    // last component
QString path_parent(const QString& path);  // "." for a single relative component
// Last extension with its dot ("" when none; a leading dot starts no extension, a trailing
// dot gives none) and the name without it.
QString path_suffix(const QString& path);
QString path_stem(const QString& path);
// The components of `path` below `base` when `path` lies below (or is) `base`, compared
// component by component on the normal forms; none otherwise.
std::optional<QStringList> path_relative_parts(const QString& path, const QString& base);
// Like path_text, with ".." resolved lexically against earlier parts. For containment tests
// where ".." must not climb out.
QString path_lexically_normal(const QString& path);
// True when `path`, resolved lexically, lies strictly below `base`, resolved lexically.
bool path_is_strictly_below(const QString& path, const QString& base);
// A leading "~" (alone or followed by a separator) becomes the home folder.
QString expand_tilde(const QString& path, const QString& home);

}  // namespace tesmara
