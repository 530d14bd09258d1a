/*
 * Turns records into flat report rows and renders those rows as CSV, JSON or HTML bytes. Contrast
 * metrics are computed per record, while the review statuses are loaded once into a hash that the
 * rows share. The rows already hold the review status as display text, so the language has to be
 * chosen when they are built; the HTML writer takes it again for its title and headings.
 * audit_report_bytes picks the renderer and settles the line breaks, and write_audit_report puts
 * the result on disk.
 */
#include "compare/audit_report.h"

#include <QStringList>

#include "common/json_io.h"
#include "common/text_io.h"
#include "compare/contrast.h"
#include "compare/review_status.h"
#include "corpus/app_host.h"

namespace tesmara {

ReviewMap review_map(const QString& review_status_file) {
  const ReviewStatuses statuses = load_review_statuses(review_status_file);
  ReviewMap map;
  map.reserve(static_cast<qsizetype>(statuses.entries.size()));
  // QHash::insert replaces the value of a key it already holds, so without the contains test the
  // last duplicate would win instead of the first.
  for (const auto& [key, value] : statuses.entries)
    if (!map.contains(key)) map.insert(key, value);
  return map;
}

AuditRow audit_row(const Record& record, const ContrastMetrics& m, const ReviewMap& statuses, const QString& lang) {
  AuditRow row;
  row.source = record.project;
  row.project = record.project;
  row.title = record.title;
  row.path = record.path;
  const auto stored = statuses.constFind(review_key(&record));
  // A record without a stored entry is treated as "unreviewed" and takes the same route through
  // review_to_display, so both cases come out in the report's language.
  row.review = review_to_display(stored != statuses.cend() ? *stored : QStringLiteral("unreviewed"), lang);
  row.ampel = m.ampel;
  row.coverage = m.coverage;
  row.original = m.original;
  row.covered = m.covered;
  row.critical = m.critical;
  row.left_only = m.left_only;
  row.right_only = m.right_only;
  row.code_rows = m.code_rows;
  return row;
}

// Works on a half-open range, so a caller can build the rows in portions and reuse one map for all
// of them. Both pointers must belong to the same array, with first not after last, since their
// difference sizes the reservation.
std::vector<AuditRow> audit_rows(const Record* first, const Record* last, const ReviewMap& statuses,
                                 const QString& lang) {
  std::vector<AuditRow> rows;
  rows.reserve(static_cast<size_t>(last - first));
  for (const Record* it = first; it != last; ++it) {
    rows.push_back(audit_row(*it, semantic_contrast_metrics(*it), statuses, lang));
  }
  return rows;
}

std::vector<AuditRow> audit_rows(const std::vector<Record>& records, const QString& review_status_file,
                                 const QString& lang) {
  // For an empty vector data() may be null; first and last are then equal, and the loop ends
  // before reading a record.
  const Record* first = records.data();
  return audit_rows(first, first + records.size(), review_map(review_status_file), lang);
}

std::vector<AuditRow> audit_rows(AppHost& host) {
  return audit_rows(host.records(), host.root_state().review_status_file, host.lang());
}

// Keys appear in the order they are assigned here, and the metrics stay JSON numbers rather than
// strings. No rows give an empty array.
QByteArray audit_report_json(const std::vector<AuditRow>& rows) {
  ordered_json list = ordered_json::array();
  for (const AuditRow& r : rows) {
    ordered_json o = ordered_json::object();
    o["source"] = to_std(r.source);
    o["project"] = to_std(r.project);
    o["title"] = to_std(r.title);
    o["path"] = to_std(r.path);
    o["review"] = to_std(r.review);
    o["ampel"] = to_std(r.ampel);
    o["coverage"] = r.coverage;
    o["original"] = r.original;
    o["covered"] = r.covered;
    o["critical"] = r.critical;
    o["left_only"] = r.left_only;
    o["right_only"] = r.right_only;
    o["code_rows"] = r.code_rows;
    list.push_back(std::move(o));
  }
  return dump_json(list).toUtf8();
}

namespace {

// Quotes a field only if it holds the separator, a quote or a line break. Inner quotes are doubled
// before the outer pair is added, otherwise the outer ones would be doubled too: a"b;c becomes
// "a""b;c".
QString csv_field(const QString& value) {
  if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
    return value;
  QString quoted = value;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// Replaces character by character in one pass, so the ampersand of an entity just written is not
// escaped again: a<b gives a&lt;b. Both quote characters are covered too, which keeps the result
// usable inside attribute values.
QString html_escape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      case u'\'': out += QStringLiteral("&#x27;"); break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// The column names stay the same in every language; only the review text in the rows varies. The
// integer columns skip csv_field because their digits and sign never need quoting. The order of
// the fields must match the header line.
QByteArray audit_report_csv(const std::vector<AuditRow>& rows) {
  QString out = QStringLiteral(
      "source;project;title;path;review;ampel;coverage;original;covered;critical;left_only;right_only;code_rows\r\n");
  for (const AuditRow& r : rows) {
    const QStringList fields = {csv_field(r.source), csv_field(r.project), csv_field(r.title),
                                csv_field(r.path), csv_field(r.review), csv_field(r.ampel),
                                QString::number(r.coverage), QString::number(r.original),
                                QString::number(r.covered), QString::number(r.critical),
                                QString::number(r.left_only), QString::number(r.right_only),
                                QString::number(r.code_rows)};
    out += fields.join(u';') + QStringLiteral("\r\n");
  }
  return out.toUtf8();
}

// Any language other than "de" gives the English page. The headings go in unescaped because they
// are constants without markup characters.
QByteArray audit_report_html(const std::vector<AuditRow>& rows, const QString& lang) {
  const bool de = lang == QStringLiteral("de");
  const QString title = html_escape(de ? QStringLiteral("Codex-Tesmara Prüfbericht")
                                       : QStringLiteral("Codex Tesmara audit report"));
  const QStringList headings =
      de ? QStringList{"Quelle", "Projekt", "Datei", "Review", "Ampel", "Abdeckung", "Kritisch", "Zusätze", "Pfad"}
         : QStringList{"Source", "Project", "File", "Review", "Traffic light", "Coverage", "Critical", "Additions",
                       "Path"};
  QString out = QStringLiteral("<!doctype html><html lang=\"") + (de ? "de" : "en") +
                QStringLiteral("\"><meta charset=\"utf-8\"><title>") + title +
                QStringLiteral(
                    "</title><style>body{font:14px Tahoma,Arial,sans-serif;margin:24px}table{border-collapse:"
                    "collapse;width:100%;table-layout:fixed}th,td{border:1px solid #999;padding:6px;vertical-align:"
                    "top;overflow-wrap:anywhere}th{position:sticky;top:0;background:#d6d3ce}</style><h1>") +
                title + QStringLiteral("</h1><table><thead><tr>");
  for (const QString& h : headings) out += QStringLiteral("<th>") + h + QStringLiteral("</th>");
  out += QStringLiteral("</tr></thead><tbody>");
  QStringList body;
  for (const AuditRow& r : rows) {
    // Nine cells in the order of the nine headings; right_only stands under "Additions". A new
    // column needs a change in both heading lists and here.
    const QStringList cells = {r.source, r.project, r.title, r.review, r.ampel, QString::number(r.coverage),
                               QString::number(r.critical), QString::number(r.right_only), r.path};
    QString tr = QStringLiteral("<tr>");
    for (const QString& c : cells) tr += QStringLiteral("<td>") + html_escape(c) + QStringLiteral("</td>");
    body << tr + QStringLiteral("</tr>");
  }
  out += body.join(u'\n') + QStringLiteral("</tbody></table></html>");
  return out.toUtf8();
}

QByteArray audit_report_bytes(const std::vector<AuditRow>& rows, const QString& format, const QString& lang) {
  QByteArray bytes;
  // CSV leaves before the line break step below, which would turn its CR LF into CR CR LF on
  // Windows.
  if (format == QStringLiteral("csv")) return audit_report_csv(rows);
  if (format == QStringLiteral("json")) {
    bytes = audit_report_json(rows);
  } else if (format == QStringLiteral("html")) {
    bytes = audit_report_html(rows, lang);
  } else {
    return QByteArray();
  }
  const QByteArray line_break(platform_line_break());
  // Replacing single bytes is sound in UTF-8, where the byte 0x0A occurs only as a line feed and
  // never inside a longer sequence.
  if (line_break != "\n") bytes.replace('\n', line_break);
  return bytes;
}

void write_audit_report(const QString& path, const std::vector<AuditRow>& rows, const QString& format,
                        const QString& lang) {
  // The bytes already have their final line breaks, so they go through write_bytes; write_text
  // would convert each LF a second time. An unknown format yields empty bytes that are still
  // written, so callers check the format beforehand, as export_audit_report does.
  write_bytes(path, audit_report_bytes(rows, format, lang));
}

}  // namespace tesmara
