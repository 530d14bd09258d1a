#include "audit/audit_options.h"

#include "app/constants.h"
#include "audit/audit_text.h"

namespace tesmara {

namespace {

const QString kHelpHint = QStringLiteral(" Mit --help die Hilfe anzeigen.");

struct OptionSpec {
  QString name;         // "--root"
  QString missing;      // message when the value is missing or empty
  QStringList allowed;  // allowed values; empty: any text
};

// The options each command accepts.
QList<OptionSpec> options_for(AuditCommand command) {
  const OptionSpec root{QStringLiteral("--root"), QStringLiteral("--root benoetigt einen Ordnerpfad."), {}};
  const OptionSpec lang{QStringLiteral("--lang"), QStringLiteral("--lang benoetigt einen Wert (de, en)."),
                        {QStringLiteral("de"), QStringLiteral("en")}};
  switch (command) {
    case AuditCommand::Report:
      return {root,
              {QStringLiteral("--format"), QStringLiteral("--format benoetigt einen Wert (text, json, csv, html)."),
               {QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("html")}},
              lang,
              {QStringLiteral("--output"), QStringLiteral("--output benoetigt einen Dateipfad."), {}}};
    case AuditCommand::Issues:
      return {root,
              {QStringLiteral("--format"), QStringLiteral("--format benoetigt einen Wert (text, json)."),
               {QStringLiteral("text"), QStringLiteral("json")}}};
    case AuditCommand::Check:
      return {root,
              {QStringLiteral("--fail-on"), QStringLiteral("--fail-on benoetigt einen Wert (red, yellow, issues)."),
               {QStringLiteral("red"), QStringLiteral("yellow"), QStringLiteral("issues")}},
              lang};
    default:
      return {};
  }
}

QString invalid_value(const OptionSpec& spec, const QString& value) {
  return QStringLiteral("Ungueltiger Wert fuer %1: %2 (erlaubt: %3).")
      .arg(spec.name, terminal_safe(value), spec.allowed.join(QStringLiteral(", ")));
}

AuditParse fail(const QString& message) { return AuditParse{std::nullopt, message}; }

AuditParse only(AuditCommand command) {
  AuditOptions options;
  options.command = command;
  return AuditParse{options, {}};
}

}  // namespace

AuditParse parse_audit_args(const QStringList& args) {
  if (args.isEmpty()) return fail(QStringLiteral("Kein Befehl angegeben (report, issues, check).") + kHelpHint);

  const QString& first = args.front();
  if (first == QStringLiteral("--help") || first == QStringLiteral("-h") || first == QStringLiteral("/?"))
    return only(AuditCommand::Help);
  if (first == QStringLiteral("--version")) return only(AuditCommand::Version);

  AuditOptions options;
  if (first == QStringLiteral("report"))
    options.command = AuditCommand::Report;
  else if (first == QStringLiteral("issues"))
    options.command = AuditCommand::Issues;
  else if (first == QStringLiteral("check"))
    options.command = AuditCommand::Check;
  else if (first.startsWith(QLatin1Char('-')))
    return fail(QStringLiteral("Unbekannter Parameter: %1.").arg(terminal_safe(first)) + kHelpHint);
  else
    return fail(QStringLiteral("Unbekannter Befehl: %1.").arg(terminal_safe(first)) + kHelpHint);

  const QList<OptionSpec> specs = options_for(options.command);
  QStringList seen;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h"))
      return only(AuditCommand::Help);

    QString name = arg;
    std::optional<QString> value;
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (arg.startsWith(QStringLiteral("--")) && eq > 2) {
      name = arg.left(eq);
      value = arg.mid(eq + 1);
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : specs)
      if (s.name == name) spec = &s;
    if (!spec) return fail(QStringLiteral("Unbekannter Parameter: %1.").arg(terminal_safe(arg)) + kHelpHint);

    if (!value) {
      if (i + 1 >= args.size()) return fail(spec->missing);
      value = args[++i];
    }
    if (value->isEmpty()) return fail(spec->missing);
    if (!spec->allowed.isEmpty() && !spec->allowed.contains(*value)) return fail(invalid_value(*spec, *value));

    if (spec->name == QStringLiteral("--fail-on")) {
      if (*value == QStringLiteral("red")) options.fail_on_red = true;
      if (*value == QStringLiteral("yellow")) options.fail_on_yellow = true;
      if (*value == QStringLiteral("issues")) options.fail_on_issues = true;
      continue;
    }
    if (seen.contains(spec->name))
      return fail(QStringLiteral("%1 wurde mehrfach angegeben.").arg(spec->name) + kHelpHint);
    seen.append(spec->name);
    if (spec->name == QStringLiteral("--root")) options.root = *value;
    if (spec->name == QStringLiteral("--format")) options.format = *value;
    if (spec->name == QStringLiteral("--lang")) options.lang = *value;
    if (spec->name == QStringLiteral("--output")) options.output = *value;
  }
  if (options.command == AuditCommand::Check && !options.fail_on_red && !options.fail_on_yellow &&
      !options.fail_on_issues)
    options.fail_on_red = true;
  return AuditParse{options, {}};
}

QString audit_help_text() {
  const QStringList lines = {
      QStringLiteral("Codex-Tesmara Pruefer"),
      QStringLiteral("Version: %1").arg(APP_VERSION),
      QString(),
      QStringLiteral("Aufruf:"),
      QStringLiteral("  codex-tesmara-audit report [--root <Ordner>] [--format text|json|csv|html]"),
      QStringLiteral("                             [--lang de|en] [--output <Datei>]"),
      QStringLiteral("  codex-tesmara-audit issues [--root <Ordner>] [--format text|json]"),
      QStringLiteral("  codex-tesmara-audit check  [--root <Ordner>] [--fail-on red|yellow|issues]..."),
      QStringLiteral("                             [--lang de|en]"),
      QStringLiteral("  codex-tesmara-audit --help | --version"),
      QString(),
      QStringLiteral("Befehle:"),
      QStringLiteral("  report    Pruefbericht ueber alle Anweisungsdateien: Ampel, Abdeckung, kritische"),
      QStringLiteral("            Zeilen und Zusaetze je Datei. json, csv und html sind derselbe Bericht wie"),
      QStringLiteral("            der Export der GUI; text (Vorgabe) ist eine Tabelle fuer das Terminal."),
      QStringLiteral("  issues    Widersprueche mit Belegen, Empfehlung und Ziel."),
      QStringLiteral("  check     Zusammenfassung; Exit-Code 1, wenn eine Datei rot ist (red), rot oder"),
      QStringLiteral("            gelb ist (yellow) oder ein Widerspruch gefunden wird (issues)."),
      QStringLiteral("            Mehrfach angebbar; Vorgabe: red."),
      QString(),
      QStringLiteral("Anweisungsordner: --root, sonst der Ordner aus der Einstellungsdatei, sonst der"),
      QStringLiteral("beste gefundene Kandidat (CODEX_INSTRUCTIONS_ROOT, CODEX_ROOT, CODEX_WORKSPACE, ...)."),
      QStringLiteral("Sprache: --lang, sonst die Sprache, in der die GUI starten wuerde."),
      QStringLiteral("Der Pruefer schreibt nichts ausser der mit --output genannten Datei."),
      QStringLiteral("Farben nur im Terminal und ohne NO_COLOR."),
      QString(),
      QStringLiteral("Exit-Codes: 0 in Ordnung, 1 check fehlgeschlagen, 2 Aufruf- oder Ordnerfehler."),
  };
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace tesmara
