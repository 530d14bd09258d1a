/*
 * Turns findings into two machine-readable forms: a SARIF log and GitHub workflow command lines.
 * Both rest on one static rule table, whose order matters because each SARIF result points back at
 * its rule by position. The log's small parts, the rules and the folder address, go through the
 * JSON library, while the results are written as text by hand, in slices on several threads, and
 * joined in list order. The workflow commands are built one finding at a time, with escaping that
 * keeps text from ending a command or a property early.
 */
#include "audit/audit_sarif.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/constants.h"
#include "audit/audit_text.h"
#include "common/json_io.h"
#include "corpus/parallel_for.h"

namespace tesmara {

namespace {

// Ties each result to the folder address: the same key stands in originalUriBaseIds and in every
// location's uriBaseId, so both have to come from this constant.
constexpr const char* kBaseId = "INSTRUCTION_ROOT";
// Fingerprints are compared under the same key, so renaming it separates new results from those in
// earlier logs.
constexpr const char* kFingerprintKey = "tesmaraFinding/v1";

// Encodes each part on its own so that the slashes between them survive: "a b/c#d.md" becomes
// "a%20b/c%23d.md". The path must already use "/", since a backslash would be encoded as part of a
// name.
QString uri_of(const QString& relative) {
  QStringList parts = relative.split(u'/');
  for (QString& part : parts) part = QString::fromLatin1(QUrl::toPercentEncoding(part));
  return parts.join(u'/');
}

QString folder_uri(const QString& root) {
  QString uri = QUrl::fromLocalFile(QFileInfo(root).absoluteFilePath()).toString(QUrl::FullyEncoded);
  if (!uri.endsWith(u'/')) uri += u'/';
  return uri;
}

// Position of the rule in audit_rules(), which is also its position in the log's rules array
// because sarif_log writes that array in table order. A linear search is enough for so short a
// table.
int rule_index(const QString& id) {
  const std::vector<AuditRule>& rules = audit_rules();
  for (size_t i = 0; i < rules.size(); ++i)
    if (rules[i].id == id) return static_cast<int>(i);
  // Unknown identifier: append_result then leaves out ruleIndex, and rule_of returns null.
  return -1;
}

// A JSON string literal of the text, UTF-8.
void append_quoted(QByteArray& out, const QString& text) {
  static const char hex[] = "0123456789abcdef";
  const QByteArray utf8 = text.toUtf8();
  out += '"';
  for (const char ch : utf8) {
    // Without the unsigned cast, a UTF-8 byte from 0x80 up could be negative where char is signed.
    // It would then pass the test below 0x20 and index hex out of range.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Texts many results share, quoted once per slice.
struct QuoteCache {
  // The keys hold the last message and path quoted. Only one of each is remembered, so the cache
  // pays off when neighbouring findings repeat them. Every slice has its own cache, so it needs no
  // lock.
  QString message, relative;
  QByteArray quoted_message, quoted_uri;
};

// One result on one line: rule, level, message, one location per place, fingerprint.
void append_result(QByteArray& out, const Finding& f, QuoteCache& cache) {
  out += "{\"ruleId\":";
  append_quoted(out, f.rule);
  // The leading comma belongs to the optional member, so the object stays valid JSON with or
  // without it.
  if (const int index = rule_index(f.rule); index >= 0) out += ",\"ruleIndex\":" + QByteArray::number(index);
  out += ",\"level\":";
  append_quoted(out, f.level);
  out += ",\"message\":{\"text\":";
  // The emptiness test covers the first use: a fresh cache has an empty key, which would match an
  // empty message although nothing was quoted yet. Once filled, the quoted form is never empty, as
  // even an empty text gives two quotation marks.
  if (f.message != cache.message || cache.quoted_message.isEmpty()) {
    cache.message = f.message;
    cache.quoted_message.clear();
    append_quoted(cache.quoted_message, f.message);
  }
  out += cache.quoted_message;
  out += "},\"locations\":[";
  bool first = true;
  for (const FindingPlace& place : f.places) {
    if (!first) out += ",";
    first = false;
    out += "{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    // Same first-use test as for the message. The key is the raw path, so percent-encoding is also
    // skipped on a hit.
    if (place.relative != cache.relative || cache.quoted_uri.isEmpty()) {
      cache.relative = place.relative;
      cache.quoted_uri.clear();
      append_quoted(cache.quoted_uri, uri_of(place.relative));
    }
    out += cache.quoted_uri;
    out += ",\"uriBaseId\":\"";
    out += kBaseId;
    out += "\"},\"region\":{\"startLine\":" + QByteArray::number(std::max(1, place.start_line));
    if (place.end_line > place.start_line) out += ",\"endLine\":" + QByteArray::number(place.end_line);
    out += "}}}";
  }
  out += "],\"partialFingerprints\":{\"";
  out += kFingerprintKey;
  out += "\":";
  append_quoted(out, f.fingerprint);
  out += "}}";
}

// The lines of a pretty-printed value, indented for its place in the log.
QByteArray indented(const ordered_json& value, int indent) {
  QByteArray text = dump_json(value).toUtf8();
  // Only line breaks of the layout are hit, because JSON writes those inside strings as \n
  // escapes. The first line gets no indent, since it follows its key on the same line.
  text.replace("\n", "\n" + QByteArray(indent, ' '));
  return text;
}

// The pointer leads into the static table and stays valid for the whole run; null for an unknown
// identifier.
const AuditRule* rule_of(const QString& id) {
  const int i = rule_index(id);
  return i < 0 ? nullptr : &audit_rules()[static_cast<size_t>(i)];
}

}  // namespace

// The table is built on the first call and never changed afterwards. C++ makes that initialisation
// thread-safe, so the slices of sarif_log can read it at the same time. A new row may go anywhere,
// as both the rules array and ruleIndex follow from this order.
const std::vector<AuditRule>& audit_rules() {
  static const std::vector<AuditRule> rules = {
      {QStringLiteral("C1"), QStringLiteral("CodexArtefactsVsAppRuntime"),
       QStringLiteral("Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%"),
       QStringLiteral("Codex artefacts on E: vs. app runtime in %LOCALAPPDATA%"),
       QStringLiteral("Explizit trennen: Codex-Arbeitsdaten nach E:\\codex; installierte Endnutzer-App-Runtime darf "
                      "nach Windows-Standard in %LOCALAPPDATA%."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("C2"), QStringLiteral("RealUmlautsVsAsciiTransliterations"),
       QStringLiteral("Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien"),
       QStringLiteral("Real umlauts on websites vs. ASCII transliterations in central files"),
       QStringLiteral("Sichtbare Webseiten immer echte Umlaute; zentrale Textanweisungen kuenftig UTF-8 mit echten "
                      "Umlauten, ASCII nur fuer Code/Batch/alte technische Kontexte."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("C3"), QStringLiteral("ProjectRuleInRoot"), QStringLiteral("Projektregel im Root"),
       QStringLiteral("Project rule in the root folder"),
       QStringLiteral("Feldrin-Regel ins Feldrin-Projekt verschieben oder dort duplizieren; nur die allgemeine "
                      "Setup-Regel in APP-BAUEN.md lassen."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("C4"), QStringLiteral("ExportDutiesGuiVsHtml"), QStringLiteral("Exportpflichten GUI vs. HTML"),
       QStringLiteral("Export duties GUI vs. HTML"),
       QStringLiteral("GUI-Datentabellen voller Export; HTML-Datentabellen mindestens CSV/JSON-Link; reine "
                      "Inhaltsseiten ohne Datentabelle ohne XLS/ODS-Pflicht."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("P1"), QStringLiteral("AppdataVsLocalappdata"), QStringLiteral("%APPDATA% vs. %LOCALAPPDATA%"),
       QStringLiteral("%APPDATA% vs. %LOCALAPPDATA%"),
       QStringLiteral("Pruefen, ob %APPDATA% bewusst fuer Secrets/Kompatibilitaet genutzt wird oder harmonisiert "
                      "werden soll."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("P2"), QStringLiteral("NoQuestionsVsQuestionsOnRisk"),
       QStringLiteral("keine Nachfragen vs. Rueckfragen bei Risiko"), QStringLiteral("No questions vs. questions on risk"),
       QStringLiteral("Projektregel fuer normale Arbeit priorisieren; Sicherheits-/Release-/Loeschrisiken weiter "
                      "abfragen."),
       QString(), QStringLiteral("error")},
      {QStringLiteral("P3"), QStringLiteral("PowershellMentionVsInstallerBan"),
       QStringLiteral("PowerShell-Erwaehnung vs. Installer-Verbot"), QStringLiteral("PowerShell mention vs. installer ban"),
       QStringLiteral("PowerShell als interne Buildhilfe ist ok; ausgelieferte Installer/App-Startpfade vermeiden."),
       QString(), QStringLiteral("error")},
      {RULE_MEANING_LOSS, QStringLiteral("MeaningLoss"), QStringLiteral("Möglicher Bedeutungsverlust"),
       QStringLiteral("Possible loss of meaning"),
       QStringLiteral("Die Stelle so fassen, dass die perfekte Fassung sie übernimmt, oder sie bewusst streichen."),
       QStringLiteral("Word the passage so that the perfect version keeps it, or remove it on purpose."),
       QStringLiteral("error")},
      {RULE_CRITICAL_DETAILS, QStringLiteral("CriticalDetails"), QStringLiteral("Kritische Details prüfen"),
       QStringLiteral("Check critical details"),
       QStringLiteral("Zahlen, Pfade, Optionen und Code der Stelle mit der perfekten Fassung vergleichen."),
       QStringLiteral("Compare the numbers, paths, options and code of the passage with the perfect version."),
       QStringLiteral("error")},
      {RULE_ADDITIONS, QStringLiteral("RewriteAdditions"), QStringLiteral("Zusätze der perfekten Fassung"),
       QStringLiteral("Additions of the perfect version"),
       QStringLiteral("Die ergänzten Zeilen in der Gegenüberstellung prüfen und übernehmen, was die Datei braucht."),
       QStringLiteral("Review the added rows side by side and take over what the file needs."),
       QStringLiteral("note")},
  };
  return rules;
}

QByteArray sarif_log(const std::vector<const Finding*>& findings, const QString& root, const QString& lang) {
  // Any language other than "de" gets the English texts.
  const bool de = lang == QStringLiteral("de");
  ordered_json rules = ordered_json::array();
  for (const AuditRule& r : audit_rules()) {
    ordered_json rule = ordered_json::object();
    rule["id"] = to_std(r.id);
    rule["name"] = to_std(r.name);
    rule["shortDescription"] = {{"text", to_std(de ? r.title_de : r.title_en)}};
    // Reads as (de || help_en is empty) ? help_de : help_en. The rows C1 to P3 have no English
    // help, so an English log shows their German recommendation under an English title.
    const QString help = de || r.help_en.isEmpty() ? r.help_de : r.help_en;
    rule["help"] = {{"text", to_std(help)}};
    rule["defaultConfiguration"] = {{"level", to_std(r.level)}};
    rules.push_back(std::move(rule));
  }

  ordered_json driver = ordered_json::object();
  driver["name"] = "codex-tesmara-audit";
  driver["version"] = to_std(APP_VERSION);
  driver["rules"] = std::move(rules);
  const ordered_json tool = {{"driver", std::move(driver)}};
  const ordered_json bases = {{kBaseId, {{"uri", to_std(folder_uri(root))}}}};

  // Results are many: each written on one line, in slices on several threads.
  constexpr size_t kSlice = 512;
  // Rounds up: 512 findings make one slice, 513 make two, none make zero slices.
  const size_t slices = (findings.size() + kSlice - 1) / kSlice;
  std::vector<QByteArray> parts(slices);
  // Each call writes only its own element of parts, whose size is fixed beforehand, so no lock is
  // needed. Joining parts by index later restores the order of the findings, whichever slice
  // finishes first.
  parallel_for(slices, 1, std::min(usable_cores(), 8u), [&](size_t s) {
    QByteArray& part = parts[s];
    QuoteCache cache;
    const size_t end = std::min(findings.size(), (s + 1) * kSlice);
    // 448 bytes per result is only a starting capacity; longer results let the array grow.
    part.reserve(static_cast<qsizetype>((end - s * kSlice) * 448));
    for (size_t i = s * kSlice; i < end; ++i) {
      // The test uses the index in the whole list, not in the slice. Only the very first result
      // goes without a comma, so the slices can be joined without any separator.
      part += i == 0 ? "\n        " : ",\n        ";
      append_result(part, *findings[i], cache);
    }
  });

  // The frame is written by hand, so its indentation has to agree with the 6 passed to indented()
  // and the 8 spaces before each result.
  QByteArray out = "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
                   "  \"runs\": [\n    {\n      \"tool\": ";
  out += indented(tool, 6);
  out += ",\n      \"originalUriBaseIds\": ";
  out += indented(bases, 6);
  out += ",\n      \"results\": [";
  // The 32 spare bytes cover the closing text, at most 21 bytes, so the joining below needs a
  // single allocation.
  qsizetype size = out.size() + 32;
  for (const QByteArray& part : parts) size += part.size();
  out.reserve(size);
  for (const QByteArray& part : parts) out += part;
  // Without results the array closes right after its bracket, as "[]".
  out += findings.empty() ? "]\n    }\n  ]\n}\n" : "\n      ]\n    }\n  ]\n}\n";
  return out;
}

QString github_escape_data(const QString& text) {
  QString out = text;
  // The percent sign goes first. Replaced later, it would also hit the escapes just added and turn
  // "%0A" into "%250A". "50%" with a line break gives "50%25%0A".
  out.replace(u'%', QStringLiteral("%25"));
  out.replace(u'\r', QStringLiteral("%0D"));
  out.replace(u'\n', QStringLiteral("%0A"));
  // The log shows the text as it is: no other control character (colours, cursor moves) passes.
  return terminal_safe(out);
}

// Colon and comma end a property value or the property list, so they are escaped too, after the
// percent signs: "C1: a,b" becomes "C1%3A a%2Cb".
QString github_escape_property(const QString& text) {
  QString out = github_escape_data(text);
  out.replace(u':', QStringLiteral("%3A"));
  out.replace(u',', QStringLiteral("%2C"));
  return out;
}

// Every finding needs at least one place, because the annotation is attached to the first one.
QByteArray github_annotations(const std::vector<const Finding*>& findings, const QString& working_dir,
                              const QString& lang) {
  const bool de = lang == QStringLiteral("de");
  const QDir base(QFileInfo(working_dir).absoluteFilePath());
  QByteArray out;
  for (const Finding* f : findings) {
    const FindingPlace& place = f->places.front();
    // Both sides are made absolute before comparing: with /repo as working directory,
    // /repo/docs/A.md becomes docs/A.md.
    const QString file = QDir::fromNativeSeparators(base.relativeFilePath(QFileInfo(place.path).absoluteFilePath()));
    const AuditRule* rule = rule_of(f->rule);
    const QString title = rule ? f->rule + QStringLiteral(": ") + (de ? rule->title_de : rule->title_en) : f->rule;
    QString message = f->message;
    // A command can point at one place only, so with several the message lists them all, the first
    // included, as path:line.
    if (f->places.size() > 1) {
      QStringList where;
      for (const FindingPlace& p : f->places)
        where << QDir::fromNativeSeparators(base.relativeFilePath(QFileInfo(p.path).absoluteFilePath())) +
                     u':' + QString::number(p.start_line);
      message += (de ? QStringLiteral(" (Fundstellen: ") : QStringLiteral(" (evidence: ")) +
                 where.join(QStringLiteral(", ")) + u')';
    }
    // Everything that is not an error, notes included, becomes a warning.
    const QString command = f->level == QStringLiteral("error") ? QStringLiteral("error") : QStringLiteral("warning");
    QString line = QStringLiteral("::") + command + QStringLiteral(" file=") + github_escape_property(file);
    // A place without a line annotates the file as a whole. endLine is added only for a real
    // range, and only together with line.
    if (place.start_line > 0) {
      line += QStringLiteral(",line=") + QString::number(place.start_line);
      if (place.end_line > place.start_line) line += QStringLiteral(",endLine=") + QString::number(place.end_line);
    }
    // Title and message are escaped here, once, at the point of output; escaping them earlier as
    // well would double the percent signs.
    line += QStringLiteral(",title=") + github_escape_property(title) + QStringLiteral("::") +
            github_escape_data(message) + u'\n';
    out += line.toUtf8();
  }
  return out;
}

}  // namespace tesmara
