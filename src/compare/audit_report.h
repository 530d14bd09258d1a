#pragma once
// The audit report: one row per loaded record with its review status, traffic light and
// contrast metrics, written as JSON, CSV or HTML.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

#include "corpus/record.h"

namespace tesmara {

struct ContrastMetrics;

class AppHost;

struct AuditRow {
  QString source;   // the project label
  QString project;  // the project label
  QString title;
  QString path;
  QString review;   // display text of the stored status in the report's language
  QString ampel;
  int coverage = 0;
  int original = 0;
  int covered = 0;
  int critical = 0;
  int left_only = 0;
  int right_only = 0;
  int code_rows = 0;
};

// The rows of all records in list order; the review status file is read once.
std::vector<AuditRow> audit_rows(const std::vector<Record>& records, const QString& review_status_file,
                                 const QString& lang);
std::vector<AuditRow> audit_rows(AppHost& host);

// Stored review statuses by key, for many look-ups (the first entry of a key counts, as in
// ReviewStatuses::value).
using ReviewMap = QHash<QString, QString>;
ReviewMap review_map(const QString& review_status_file);
// The rows of the records in [first, last) with statuses from a map read before.
std::vector<AuditRow> audit_rows(const Record* first, const Record* last, const ReviewMap& statuses,
                                 const QString& lang);
// The report row of one record from its contrast metrics and the stored review statuses.
AuditRow audit_row(const Record& record, const ContrastMetrics& metrics, const ReviewMap& statuses,
                   const QString& lang);

// The report texts as UTF-8 bytes with LF between lines (CSV: CR LF after every line).
QByteArray audit_report_json(const std::vector<AuditRow>& rows);
QByteArray audit_report_csv(const std::vector<AuditRow>& rows);
QByteArray audit_report_html(const std::vector<AuditRow>& rows, const QString& lang);

// The exact bytes of the report file for "json", "csv" or "html" (empty for anything else):
// JSON and HTML with the platform's line break, as every text file is written, CSV with its
// own CR LF line ends on every platform.
QByteArray audit_report_bytes(const std::vector<AuditRow>& rows, const QString& format, const QString& lang);

// Writes audit_report_bytes atomically. Throws FileError.
void write_audit_report(const QString& path, const std::vector<AuditRow>& rows, const QString& format,
                        const QString& lang);

}  // namespace tesmara
