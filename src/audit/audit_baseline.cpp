/*
 * Turns the results of an audit into a baseline, writes and reads it as JSON, and compares two
 * baselines. make_baseline reduces file audits and contradictions to the few values a comparison
 * needs, and baseline_json and parse_baseline have to agree on the layout. compare_with_baseline
 * works on two Baseline values and reads no file, so today's results pass through make_baseline
 * before they can be compared.
 */
#include "audit/audit_baseline.h"

#include <QHash>
#include <QSet>

#include "audit/audit_text.h"
#include "common/json_io.h"

namespace tesmara {

namespace {

// Written by baseline_json and demanded by parse_baseline: changing the format name or the version
// makes baselines stored earlier unreadable.
constexpr const char* kFormat = "codex-tesmara-audit baseline";
constexpr int kVersion = 1;

// Orders the lights so that a higher number is worse; "gruen" and any unknown text give 0, so only
// "rot" and "gelb" count as a finding.
int rank(const QString& ampel) {
  if (ampel == QStringLiteral("rot")) return 2;
  if (ampel == QStringLiteral("gelb")) return 1;
  return 0;
}

// Yellow includes red: with fail_on_yellow a "rot" file of rank 2 fails too, whatever fail_on_red
// says. With neither flag nothing fails.
bool fails(const QString& ampel, bool fail_on_red, bool fail_on_yellow) {
  if (fail_on_yellow) return rank(ampel) >= 1;
  return fail_on_red && rank(ampel) == 2;
}

}  // namespace

// The contradictions must already have their fingerprints, since these are copied here; an entry
// with an empty one can later be matched by identifier only.
Baseline make_baseline(const std::vector<FileAudit>& files, const std::vector<Finding>& contradictions,
                       const QString& root) {
  Baseline b;
  for (const FileAudit& f : files) b.files.push_back({relative_to_folder(f.row.path, root), f.row.ampel});
  for (const Finding& c : contradictions) b.contradictions.push_back({c.issue_id, c.rule, c.fingerprint});
  return b;
}

QByteArray baseline_json(const Baseline& baseline) {
  ordered_json files = ordered_json::array();
  for (const Baseline::File& f : baseline.files) files.push_back({{"path", to_std(f.path)}, {"ampel", to_std(f.ampel)}});
  ordered_json contradictions = ordered_json::array();
  for (const Baseline::Contradiction& c : baseline.contradictions)
    contradictions.push_back(
        {{"id", to_std(c.id)}, {"rule", to_std(c.rule)}, {"fingerprint", to_std(c.fingerprint)}});
  ordered_json doc = ordered_json::object();
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["files"] = std::move(files);
  doc["contradictions"] = std::move(contradictions);
  return dump_json(doc).toUtf8() + '\n';
}

std::optional<Baseline> parse_baseline(const QString& text, QString* error) {
  const std::optional<ordered_json> doc = parse_json(text);
  auto bad = [&](const QString& why) -> std::optional<Baseline> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!doc) return bad(QStringLiteral("invalid JSON"));
  if (!doc->is_object() || json_string(*doc, "format") != QLatin1String(kFormat)) return bad(QStringLiteral("no baseline"));
  const auto version = doc->find("version");
  // The type is tested before get<int>, so a version such as "1" or 1.0 is refused with a reason
  // and not converted.
  if (version == doc->end() || !version->is_number_integer() || version->get<int>() != kVersion)
    return bad(QStringLiteral("unknown version"));
  Baseline b;
  const auto files = doc->find("files");
  const auto contradictions = doc->find("contradictions");
  if (files == doc->end() || !files->is_array() || contradictions == doc->end() || !contradictions->is_array())
    return bad(QStringLiteral("files or contradictions missing"));
  for (const ordered_json& f : *files) {
    const QString path = json_string(f, "path");
    const QString ampel = json_string(f, "ampel");
    // One bad entry rejects the whole baseline; an unknown light would otherwise rank as green in
    // the comparison.
    if (path.isEmpty() || (ampel != QStringLiteral("rot") && ampel != QStringLiteral("gelb") && ampel != QStringLiteral("gruen")))
      return bad(QStringLiteral("bad file entry"));
    b.files.push_back({path, ampel});
  }
  for (const ordered_json& c : *contradictions) {
    const QString id = json_string(c, "id");
    if (id.isEmpty()) return bad(QStringLiteral("bad contradiction entry"));
    b.contradictions.push_back({id, json_string(c, "rule"), json_string(c, "fingerprint")});
  }
  return b;
}

BaselineComparison compare_with_baseline(const Baseline& baseline, const Baseline& now, bool fail_on_red,
                                         bool fail_on_yellow, const QString& lang) {
  const bool de = lang == QStringLiteral("de");
  BaselineComparison out;

  QHash<QString, QString> before;
  // For a path listed twice the first entry counts.
  for (const Baseline::File& f : baseline.files)
    if (!before.contains(f.path)) before.insert(f.path, f.ampel);
  QSet<QString> present;
  // The fail flags matter only for files that are new to the baseline. A known file going from
  // "gruen" to "gelb" rises from rank 0 to 1 and is worse even when only red was meant to fail.
  for (const Baseline::File& f : now.files) {
    present.insert(f.path);
    const auto it = before.constFind(f.path);
    const QString shown = terminal_safe(f.path);
    if (it == before.cend()) {
      if (fails(f.ampel, fail_on_red, fail_on_yellow)) {
        out.worse << (de ? QStringLiteral("neue Datei %1: %2") : QStringLiteral("new file %1: %2"))
                             .arg(shown, light_word(f.ampel, lang));
        out.worse_files << f.path;
      }
    } else if (rank(f.ampel) > rank(*it)) {
      out.worse << QStringLiteral("%1: %2 -> %3").arg(shown, light_word(*it, lang), light_word(f.ampel, lang));
      out.worse_files << f.path;
    } else if (rank(f.ampel) < rank(*it)) {
      out.fixed << QStringLiteral("%1: %2 -> %3").arg(shown, light_word(*it, lang), light_word(f.ampel, lang));
    }
  }
  for (const Baseline::File& f : baseline.files) {
    // A vanished green file had no finding, so it is not listed as fixed.
    if (present.contains(f.path) || rank(f.ampel) == 0) continue;
    out.fixed << (de ? QStringLiteral("%1: %2 -> nicht mehr vorhanden") : QStringLiteral("%1: %2 -> gone"))
                     .arg(terminal_safe(f.path), light_word(f.ampel, lang));
    // Marking the path keeps a duplicate baseline entry from being reported as gone twice.
    present.insert(f.path);
  }

  // Fingerprints first, then identifiers, each baseline entry taken once.
  std::vector<bool> used(baseline.contradictions.size(), false);
  std::vector<bool> matched(now.contradictions.size(), false);
  // The first pass must finish before identifiers are tried. Take one baseline entry with id X and
  // fingerprint 1, and today X with 3 followed by X with 1: in a single pass the first would use
  // up the entry by its id and the unchanged second would be reported as new.
  for (size_t i = 0; i < now.contradictions.size(); ++i) {
    for (size_t j = 0; j < baseline.contradictions.size(); ++j) {
      if (!used[j] && !now.contradictions[i].fingerprint.isEmpty() &&
          baseline.contradictions[j].fingerprint == now.contradictions[i].fingerprint) {
        used[j] = matched[i] = true;
        break;
      }
    }
  }
  for (size_t i = 0; i < now.contradictions.size(); ++i) {
    if (matched[i]) continue;
    for (size_t j = 0; j < baseline.contradictions.size(); ++j) {
      if (!used[j] && baseline.contradictions[j].id == now.contradictions[i].id) {
        used[j] = matched[i] = true;
        break;
      }
    }
    if (matched[i]) continue;
    const Baseline::Contradiction& c = now.contradictions[i];
    out.worse << (de ? QStringLiteral("neuer Widerspruch %1: %2") : QStringLiteral("new contradiction %1: %2"))
                         .arg(c.rule, terminal_safe(c.id));
    out.new_fingerprints << c.fingerprint;
  }
  for (size_t j = 0; j < baseline.contradictions.size(); ++j) {
    if (used[j]) continue;
    const Baseline::Contradiction& c = baseline.contradictions[j];
    out.fixed << (de ? QStringLiteral("Widerspruch %1: %2") : QStringLiteral("contradiction %1: %2"))
                     .arg(terminal_safe(c.rule), terminal_safe(c.id));
  }
  return out;
}

}  // namespace tesmara
