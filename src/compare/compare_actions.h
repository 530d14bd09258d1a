#pragma once
// The review and audit commands behind the side-by-side view and the audit toolbar buttons;
// the widgets only call these.
#include <QString>

namespace tesmara {

class AppHost;

// Stores the canonical value of `box_text` for the current record: the file is read anew,
// the one entry changed, the map saved. A write failure shows the error box "Review-Status"
// with the system message and changes nothing else. Returns true when stored (the caller then
// renders the side-by-side view again); false without a current record or on failure. On
// success the status bar reads "Review-Status gespeichert: {box_text}".
bool store_review_status(AppHost& host, const QString& box_text);

// Asks for a file (format "json", "csv" or "html"), collects the audit rows and writes the
// report. Cancelling writes nothing. Returns true when written.
bool export_audit_report(AppHost& host, const QString& format);

}  // namespace tesmara
