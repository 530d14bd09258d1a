#pragma once
// A unified diff of two texts (the form `diff -u` and `git diff` print), for showing what a
// correction would change without making it.
#include <QString>
#include <optional>

namespace tesmara {

// The diff of `before` and `after` (none: the file does not exist on that side) with three
// lines of context, the files named `a/{name}` and `b/{name}` (or /dev/null). Empty when both
// sides are equal.
QString unified_diff(const std::optional<QString>& before, const std::optional<QString>& after, const QString& name);

}  // namespace tesmara
