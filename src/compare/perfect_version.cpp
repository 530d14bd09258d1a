/*
 * Rewrites a source text line by line between a fixed header and a fixed closing section. Lines
 * outside code blocks go through clean_view and come out as headings or bullets, while fenced
 * blocks are copied. Output passes through one local lambda that places the line feeds and
 * remembers whether the last line was empty, which decides the blank line before a code block.
 */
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
  // Each kind of marker is cut at most once and in this order: "- 1. ## Text" becomes "Text", but
  // "1. - Text" keeps its "- ".
  QStringView s = strip_view(line);
  s = s.mid(bullet_marker_length(s));
  s = s.mid(number_marker_length(s));
  s = s.mid(heading_marker_length(s));
  // Declared outside the branch because `s` points into it until the end of the function.
  QString unwrapped;
  if (s.contains(u'`')) {
    unwrapped = unwrap_code_spans(s);
    s = unwrapped;
  }
  if (s.contains(u"**") || s.contains(u"__")) {
    QString plain = s.toString();
    plain.replace(QStringLiteral("**"), QString());
    plain.replace(QStringLiteral("__"), QString());
    // Collapsing comes last, since removing the marks from "a ** b" leaves two blanks side by
    // side.
    return collapse_space(plain);
  }
  return collapse_space(s);
}

}  // namespace

QString clean_instruction_text(const QString& line) { return clean_view(line); }

QString perfect_instruction_text(const Record& record) {
  PerfectSource source;
  // The title counts as given even when it is empty, so the default title is not used for a
  // record.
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

  // The lines go straight into one text, joined by line feeds as they come.
  QString out;
  out.reserve(text.size() + title.size() + path.size() + group.size() + 2 * scope.size() + 1024);
  bool first_line = true;
  bool last_empty = false;
  // The line feed is written before a line, not after it, so the last line stays open for more
  // text.
  auto line = [&](QStringView head, QStringView rest = {}) {
    if (!first_line) out += u'\n';
    first_line = false;
    out += head;
    out += rest;
    last_empty = head.isEmpty() && rest.isEmpty();
  };
  line(u"PERFEKTE CODEX-FASSUNG FUER ", title);
  line({});
  line(u"Quelle: ", path);
  line(u"Geltung: ", scope);
  line(u"Bereich: ", group);
  line(u"Status: Nur GUI-/Web-Vorschau. Die Originaldatei wird dadurch nicht geaendert.");
  line({});
  line(u"## So soll Codex diese Datei anwenden");
  line(u"- Behandle diese Datei als ", scope);
  // Ends the bullet just written, which a further call of line() would not do.
  out += u'.';
  last_empty = false;
  line(u"- Nutze diese umformulierte Fassung als klare Arbeitsanweisung, nicht als separate neue Quelldatei.");
  line(u"- Wenn Originaltext und Vorschau voneinander abweichen, bleibt der Originaltext bis zu einer "
       u"bestaetigten Aenderung massgeblich.");
  line({});
  line(u"## Ausfuehrbare Regeln aus der Datei");

  bool in_code = false;
  bool emitted = false;
  for_each_line(text, [&](QStringView raw) {
    const QStringView stripped = strip_view(raw);
    // Tested before `in_code`, or the closing fence would be copied without ending the block. A
    // fence left open makes the rest of the text count as code.
    if (is_fence(stripped)) {
      if (!in_code && !last_empty) line({});
      // Only the end is stripped: indentation matters in code.
      line(rstrip_view(raw));
      in_code = !in_code;
      emitted = true;
      return;
    }
    if (in_code) {
      line(rstrip_view(raw));
      emitted = true;
      return;
    }
    if (stripped.isEmpty()) return;
    const QString cleaned = clean_view(stripped);
    // A line of nothing but marks, such as "****", is dropped and does not count as a rule.
    if (cleaned.isEmpty()) return;
    // Asks the uncleaned line, because cleaning has cut the "#" off. Every level becomes "###": "#
    // Ziel" and "#### Ziel" both give "### Ziel".
    if (stripped.startsWith(u'#')) {
      line({});
      line(u"### ", cleaned);
    } else {
      line(u"- ", cleaned);
    }
    emitted = true;
  });
  if (!emitted) line(u"- Keine auswertbaren Regelzeilen gefunden; Originaldatei manuell pruefen.");

  line({});
  line(u"## Umgang mit Unklarheiten");
  line(u"- Bei Widerspruechen gegen zentrale Regeln die Widerspruchsansicht nutzen.");
  line(u"- Empfehlungen nur nach ausdruecklicher Bestaetigung ausfuehren.");
  line(u"- Aenderungen an echten Dateien nur mit Sicherung und Rueckgaengig-Moeglichkeit speichern.");

  return strip(out) + u'\n';
}

}  // namespace tesmara
