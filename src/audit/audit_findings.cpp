/*
 * Turns audited records and contradictions into findings that carry a rule, a level, places and a
 * fingerprint. For records, file_audits reads the review statuses once, then lets worker threads
 * run audit_one, which builds the row and the findings and fingerprints them on the spot. For
 * contradictions, contradiction_findings looks the issue up in a fixed rule table and repeats the
 * rule's line search to learn which file each evidence line came from. It leaves the fingerprints
 * empty, so assign_fingerprints has to run on its result before they are used.
 */
#include "audit/audit_findings.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "audit/audit_text.h"
#include "common/path_text.h"
#include "common/text.h"
#include "compare/contrast.h"
#include "compare/review_status.h"
#include "corpus/parallel_for.h"

namespace tesmara {

namespace {

// "12" or "12-18" as first and last line; 0 when empty.
std::pair<int, int> line_range(const QString& span) {
  // A single number serves as both ends: "12" gives 12 and 12, "12-18" gives 12 and 18. Text that
  // is not a number becomes 0, because toInt returns 0 on failure.
  const qsizetype dash = span.indexOf(u'-');
  const int start = (dash < 0 ? span : span.left(dash)).toInt();
  const int end = dash < 0 ? start : span.mid(dash + 1).toInt();
  // The end never lies before the start: "12-" parses its end as 0 and still yields 12 and 12.
  return {start, std::max(start, end)};
}

// Keeps the first 32 hex digits of the SHA-256, which is 128 bits. Stored fingerprints only
// compare equal while this length and the key layout stay the same.
QString hash_of(const QByteArray& key) {
  return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

// Needs at least one place, since front() on an empty list is undefined. Line numbers and the
// message stay out of the key, so moving a passage or switching the report language does not
// change the fingerprint.
QByteArray key_of(const Finding& f) {
  const FindingPlace& place = f.places.front();
  return f.rule.toUtf8() + '\n' + place.relative.toUtf8() + '\n' + fingerprint_text(place.text).toUtf8();
}

// Fingerprints of the findings in order; a repeat of a key gets its occurrence number mixed in.
void fingerprint_sequence(std::vector<Finding*>& findings) {
  // Counts repeats within one call only, so findings that can share a key have to be passed
  // together.
  QHash<QByteArray, int> seen;
  for (Finding* f : findings) {
    QByteArray key = key_of(*f);
    // A new key starts at 0 and is counted to 1. The lookup uses the plain key, before the number
    // is appended to it, so later repeats still find the same counter.
    const int occurrence = ++seen[key];
    // The first occurrence keeps the plain key and the second gets "\n2" appended. When a second
    // equal passage appears further down, the fingerprint of the first therefore stays as it was.
    if (occurrence > 1) key += '\n' + QByteArray::number(occurrence);
    f->fingerprint = hash_of(key);
  }
}

// Works on one record and writes only to its own locals, which is what lets file_audits call it
// from several threads at once.
FileAudit audit_one(const Record& record, const QString& root, const ReviewMap& statuses, const QString& lang) {
  std::vector<CriticalRow> critical;
  // Also fills critical through the reference, so it has to run before the loop over the critical
  // rows.
  const ContrastMetrics m = semantic_contrast_metrics(record, critical);
  FileAudit out;
  out.row = audit_row(record, m, statuses, lang);
  const AuditRow& row = out.row;

  const QString relative = relative_to_folder(record.path, root);
  const QString loss_message =
      lang_text(lang, QStringLiteral("Die perfekte Fassung enthält diese Stelle nicht."),
                QStringLiteral("The perfect version does not keep this passage."));
  const QString details_message =
      lang_text(lang, QStringLiteral("Ein kritisches Detail dieser Stelle fehlt in der perfekten Fassung."),
                QStringLiteral("A critical detail of this passage is missing from the perfect version."));
  // One slot more than the critical rows, for the possible note about additions.
  out.findings.reserve(critical.size() + 1);
  for (const CriticalRow& r : critical) {
    const bool loss = r.meaning_loss;
    Finding f;
    f.rule = loss ? RULE_MEANING_LOSS : RULE_CRITICAL_DETAILS;
    f.level = QStringLiteral("error");
    f.message = loss ? loss_message : details_message;
    const auto [start, end] = line_range(r.left_line);
    f.places.push_back(FindingPlace{record.path, relative, start, end, r.text});
    out.findings.push_back(std::move(f));
  }
  // At most one such note arises per file. The number of added rows stands only in the message, so
  // the fingerprint does not change when that number does.
  if (row.ampel == QStringLiteral("gelb")) {
    Finding f;
    f.rule = RULE_ADDITIONS;
    f.level = QStringLiteral("note");
    f.message = lang_text(lang, QStringLiteral("Die perfekte Fassung ergänzt %1 Zeile(n), die Ampel ist gelb."),
                          QStringLiteral("The perfect version adds %1 row(s), the traffic light is yellow."))
                    .arg(row.right_only);
    f.places.push_back(FindingPlace{record.path, relative, 0, 0, QString()});
    out.findings.push_back(std::move(f));
  }
  // Every fingerprint key holds the file's path, so repeats can only come from this file: the
  // fingerprints are made here, on the worker thread.
  std::vector<Finding*> list;
  // The pointers are taken only after the last push_back; a vector that grows later could move its
  // elements and leave them dangling.
  list.reserve(out.findings.size());
  for (Finding& f : out.findings) list.push_back(&f);
  fingerprint_sequence(list);
  return out;
}

// Where the evidence of each rule comes from: the files in evidence order with the patterns
// the rule searches them for. An empty name stands for the examined project file.
struct EvidenceSource {
  QString file;
  QStringList patterns;
};
struct RuleInfo {
  QString rule;
  QString title;  // central rules: the whole title; project rules: the part after "{project}"
  std::vector<EvidenceSource> sources;
};

// The titles are compared literally with those of the issues, so a title reworded on one side only
// turns the finding into C0. The order of a rule's sources matters too, because evidence_places
// walks the evidence in that order.
const std::vector<RuleInfo>& rule_infos() {
  static const std::vector<RuleInfo> infos = {
      {QStringLiteral("C1"), QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%"),
       {{QStringLiteral("AGENTS.md"), {QStringLiteral("localappdata")}},
        {QStringLiteral("APP-BAUEN.md"), {QStringLiteral("localappdata")}}}},
      {QStringLiteral("C2"), QStringLiteral("Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien"),
       {{QStringLiteral("WEBSEITE-BAUEN.md"), {QStringLiteral("umlaute")}},
        {QStringLiteral("AGENTS.md"), {QStringLiteral("fuer")}}}},
      {QStringLiteral("C3"), QStringLiteral("Zentral: Projektregel im Root"),
       {{QStringLiteral("feldrin_drift_setup_anweisung.txt"), {QStringLiteral("feldrin drift scan")}}}},
      {QStringLiteral("C4"), QStringLiteral("Zentral: Exportpflichten GUI vs. HTML"),
       {{QStringLiteral("AGENTS.md"), {QStringLiteral("csv")}},
        {QStringLiteral("FUERALLE.MD"), {QStringLiteral("html-tabellen")}}}},
      {QStringLiteral("P1"), QStringLiteral(": %APPDATA% vs. %LOCALAPPDATA%"), {{QString(), {QStringLiteral("appdata")}}}},
      {QStringLiteral("P2"), QStringLiteral(": keine Nachfragen vs. Rueckfragen bei Risiko"),
       {{QString(), {QStringLiteral("keine nachfragen")}}}},
      {QStringLiteral("P3"), QStringLiteral(": PowerShell-Erwaehnung vs. Installer-Verbot"),
       {{QString(), {QStringLiteral("powershell")}}}},
  };
  return infos;
}

// A project title is the scope followed by the stored rest: scope "Alpha" and rule P1 give "Alpha:
// %APPDATA% vs. %LOCALAPPDATA%". The pointer leads into the static table and stays valid; null
// means that no rule matches.
const RuleInfo* rule_info(const Issue& issue) {
  for (const RuleInfo& info : rule_infos()) {
    if (info.rule.startsWith(u'C') && issue.kind == QStringLiteral("central") && issue.title == info.title) return &info;
    if (info.rule.startsWith(u'P') && issue.kind == QStringLiteral("project") &&
        issue.title == issue.scope + info.title)
      return &info;
  }
  return nullptr;
}

// The first central record of that name (ignoring case), as the rules look it up.
const Record* central_record(const std::vector<Record>& records, const QString& name) {
  const QString wanted = lower(name);
  for (const Record& r : records)
    if (is_central(r) && lower(r.title) == wanted) return &r;
  return nullptr;
}

// Compares the path text exactly and passes over central records. The result points into the
// caller's vector.
const Record* record_at(const std::vector<Record>& records, const QString& path) {
  for (const Record& r : records)
    if (!is_central(r) && r.path == path) return &r;
  return nullptr;
}

// Splits "Zeile 12: some text" into 12 and "some text". The dot also matches line breaks, so a
// text that contains one is still captured whole.
const QRegularExpression& evidence_pattern() {
  static const QRegularExpression re(QStringLiteral("^Zeile (\\d+): (.*)$"),
                                     QRegularExpression::DotMatchesEverythingOption);
  return re;
}

// The places of an issue's evidence lines, each in the file it was found in; empty when the
// evidence does not match what the rule's files give.
std::vector<FindingPlace> evidence_places(const Issue& issue, const RuleInfo& info, const std::vector<Record>& records,
                                          const QString& root) {
  std::vector<FindingPlace> places;
  // Runs on across all sources: if the first file gives two lines and the second one, the evidence
  // must hold exactly three, in that order.
  qsizetype next = 0;
  for (const EvidenceSource& source : info.sources) {
    const Record* record = source.file.isEmpty() ? record_at(records, issue.side_a) : central_record(records, source.file);
    // A file without a record contributes no lines; if the evidence still holds some from it, a
    // comparison below fails and the result is empty.
    if (!record) continue;
    const QStringList lines = _find_lines(record->text, source.patterns);
    for (const QString& line : lines) {
      // One differing line discards all places, since from there on the file of a line would be a
      // guess.
      if (next >= issue.evidence.size() || issue.evidence[next] != line) return {};
      const QRegularExpressionMatch m = evidence_pattern().match(line);
      if (!m.hasMatch()) return {};
      const int number = m.captured(1).toInt();
      places.push_back(FindingPlace{record->path, relative_to_folder(record->path, root), number, number, m.captured(2)});
      ++next;
    }
  }
  // Evidence left over after the last source also counts as a mismatch.
  if (next != issue.evidence.size()) return {};
  return places;
}

}  // namespace

QString relative_to_folder(const QString& path, const QString& root) {
  const std::optional<QStringList> parts = path_relative_parts(path, root);
  // An empty list of parts is treated like a path outside the folder, so the result is not empty
  // for a path that has text.
  if (!parts || parts->isEmpty()) return path;
  return parts->join(u'/');
}

std::vector<FileAudit> file_audits(const std::vector<Record>& records, const QString& root,
                                   const QString& review_status_file, const QString& lang,
                                   const std::function<void(size_t, size_t)>& progress) {
  const ReviewMap statuses = review_map(review_status_file);
  const size_t total = records.size();
  // Sized in full beforehand, so each worker assigns its own element, the vector never grows
  // during the run, and record order is kept.
  std::vector<FileAudit> out(total);
  const unsigned threads = std::min(usable_cores(), 8u);
  // Batches let the calling thread report progress between them.
  const size_t batch = progress ? std::max<size_t>(64, threads * 32) : std::max<size_t>(total, 1);
  for (size_t start = 0; start < total; start += batch) {
    const size_t end = std::min(total, start + batch);
    parallel_for(end - start, 8, threads, [&](size_t i) {
      out[start + i] = audit_one(records[start + i], root, statuses, lang);
    });
    if (progress) progress(end, total);
  }
  return out;
}

std::vector<Finding> contradiction_findings(const std::vector<Issue>& issues, const std::vector<Record>& records,
                                            const QString& root) {
  std::vector<Finding> out;
  out.reserve(issues.size());
  for (const Issue& issue : issues) {
    Finding f;
    const RuleInfo* info = rule_info(issue);
    f.rule = info ? info->rule : QStringLiteral("C0");
    f.level = QStringLiteral("error");
    f.message = issue.title;
    f.issue_id = issue.id;
    if (info) f.places = evidence_places(issue, *info, records, root);
    // Reached for an unknown rule as well as for evidence that could not be placed. The first
    // target wins, then the examined file of a project issue, then AGENTS.md in the root, so
    // places is never empty and key_of can rely on it.
    if (f.places.empty()) {
      const QString file = !issue.target_paths.isEmpty() ? issue.target_paths.front()
                           : issue.kind == QStringLiteral("project") ? issue.side_a
                                                                     : path_join(root, QStringLiteral("AGENTS.md"));
      f.places.push_back(FindingPlace{file, relative_to_folder(file, root), 0, 0, issue.title});
    }
    out.push_back(std::move(f));
  }
  return out;
}

// "  Foo   BAR " becomes "foo bar", so changes in indentation or letter case keep the fingerprint.
// Changing this normalisation changes the fingerprints of findings.
QString fingerprint_text(const QString& text) { return lower(text).simplified(); }

void assign_fingerprints(std::vector<Finding*>& findings) { fingerprint_sequence(findings); }

}  // namespace tesmara
