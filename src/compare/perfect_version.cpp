#include "compare/perfect_version.h"

#include <QStringList>

#include "common/text.h"
#include "compare/markdown_scan.h"

namespace tesmara {

using namespace markdown_scan;

namespace {

// clean_instruction_text on a view: markers cut off by position, copies only for the steps
// that change characters.
QString clean_view(QStringView line) {
  QStringView s = strip_view(line);
  s = s.mid(bullet_marker_length(s));
  s = s.mid(number_marker_length(s));
  s = s.mid(heading_marker_length(s));
  QString unwrapped;
  if (s.contains(u'`')) {
    unwrapped = unwrap_code_spans(s);
    s = unwrapped;
  }
  if (s.contains(u"**") || s.contains(u"__")) {
    QString plain = s.toString();
    plain.replace(QStringLiteral("**"), QString());
    plain.replace(QStringLiteral("__"), QString());
    return collapse_space(plain);
  }
  return collapse_space(s);
}

}  // namespace

QString clean_instruction_text(const QString& line) { return clean_view(line); }

QString perfect_instruction_text(const Record& record) {
  PerfectSource source;
  source.text = record.text;
  source.title = record.title;
  source.project = record.project;
  source.group = record.group;
  source.path = record.path;
  return perfect_instruction_text(source);
}

QString perfect_instruction_text(const PerfectSource& source) {
  const QString text = source.text.value_or(QString());
  const QString title = source.title.value_or(QStringLiteral("Anweisungsdatei"));
  const QString project = source.project.value_or(QString());
  const QString group = source.group.value_or(QString());
  const QString path = source.path.value_or(QString());
  const QString scope = project == CENTRAL_PROJECT
                            ? QStringLiteral("zentrale Root-Anweisung")
                            : QStringLiteral("projektlokale Anweisung fuer ") + project;

  QStringList out;
  out << QStringLiteral("PERFEKTE CODEX-FASSUNG FUER ") + title
      << QString()
      << QStringLiteral("Quelle: ") + path
      << QStringLiteral("Geltung: ") + scope
      << QStringLiteral("Bereich: ") + group
      << QStringLiteral("Status: Nur GUI-/Web-Vorschau. Die Originaldatei wird dadurch nicht geaendert.")
      << QString()
      << QStringLiteral("## So soll Codex diese Datei anwenden")
      << QStringLiteral("- Behandle diese Datei als ") + scope + u'.'
      << QStringLiteral("- Nutze diese umformulierte Fassung als klare Arbeitsanweisung, nicht als separate "
                        "neue Quelldatei.")
      << QStringLiteral("- Wenn Originaltext und Vorschau voneinander abweichen, bleibt der Originaltext bis "
                        "zu einer bestaetigten Aenderung massgeblich.")
      << QString()
      << QStringLiteral("## Ausfuehrbare Regeln aus der Datei");

  bool in_code = false;
  bool emitted = false;
  for_each_line(text, [&](QStringView line) {
    const QStringView stripped = strip_view(line);
    if (is_fence(stripped)) {
      if (!in_code && !out.last().isEmpty()) out << QString();
      out << rstrip_view(line).toString();
      in_code = !in_code;
      emitted = true;
      return;
    }
    if (in_code) {
      out << rstrip_view(line).toString();
      emitted = true;
      return;
    }
    if (stripped.isEmpty()) return;
    const QString cleaned = clean_view(stripped);
    if (cleaned.isEmpty()) return;
    if (stripped.startsWith(u'#')) {
      out << QString() << QStringLiteral("### ") + cleaned;
    } else {
      out << QStringLiteral("- ") + cleaned;
    }
    emitted = true;
  });
  if (!emitted)
    out << QStringLiteral("- Keine auswertbaren Regelzeilen gefunden; Originaldatei manuell pruefen.");

  out << QString()
      << QStringLiteral("## Umgang mit Unklarheiten")
      << QStringLiteral("- Bei Widerspruechen gegen zentrale Regeln die Widerspruchsansicht nutzen.")
      << QStringLiteral("- Empfehlungen nur nach ausdruecklicher Bestaetigung ausfuehren.")
      << QStringLiteral("- Aenderungen an echten Dateien nur mit Sicherung und Rueckgaengig-Moeglichkeit "
                        "speichern.");

  return strip(out.join(u'\n')) + u'\n';
}

}  // namespace tesmara
