/*
 * Carries out two user commands against the host: saving a review status for the current record
 * and exporting the audit report. Both report a FileError from writing in a dialog and return
 * false, and touch the status bar only after the write succeeded.
 */
#include "compare/compare_actions.h"

#include "common/os_error.h"
#include "compare/audit_report.h"
#include "compare/review_status.h"
#include "corpus/app_host.h"

namespace tesmara {

bool store_review_status(AppHost& host, const QString& box_text) {
  const Record* record = host.current();
  if (!record) return false;
  const RootState& state = host.root_state();
  ReviewStatuses statuses = load_review_statuses(state);
  // The box holds display text, so it is mapped back to the stored value first. The change is made
  // to a local copy, which is simply dropped if saving fails.
  statuses.set(review_key(record), review_from_display(box_text));
  try {
    save_review_statuses(state, statuses);
  } catch (const FileError& e) {
    host.dialogs().error(QStringLiteral("Review-Status"), e.message());
    return false;
  }
  host.set_status(QStringLiteral("Review-Status gespeichert: ") + box_text);
  return true;
}

bool export_audit_report(AppHost& host, const QString& format) {
  // Checked before the dialog opens, because the format also forms the filter, the suggested name
  // and the default suffix: "csv" gives "CSV" and "*.csv".
  if (format != QStringLiteral("json") && format != QStringLiteral("csv") && format != QStringLiteral("html"))
    return false;
  const QList<FileType> types = {{format.toUpper(), QStringLiteral("*.") + format},
                                 {QStringLiteral("Alle Dateien"), QStringLiteral("*.*")}};
  const std::optional<QString> chosen =
      host.dialogs().save_as(host.tr(QStringLiteral("Prüfbericht exportieren"), QStringLiteral("Export audit report")),
                             QString(), QStringLiteral("tesmara-pruefbericht.") + format, QStringLiteral(".") + format,
                             types);
  if (!chosen || chosen->isEmpty()) return false;
  // Collected only once a path is chosen, so cancelling costs no metric computation.
  const std::vector<AuditRow> rows = audit_rows(host);
  try {
    write_audit_report(*chosen, rows, format, host.lang());
  } catch (const FileError& e) {
    host.dialogs().error(host.tr(QStringLiteral("Prüfbericht"), QStringLiteral("Audit report")), e.message());
    return false;
  }
  host.set_status(host.tr(QStringLiteral("Prüfbericht exportiert: "), QStringLiteral("Audit report exported: ")) +
                  *chosen);
  return true;
}

}  // namespace tesmara
