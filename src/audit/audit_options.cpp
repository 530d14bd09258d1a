/*
 * Turns the command line into an AuditOptions value or an error message in German or English, and
 * supplies the help text. The first argument selects the command, the command selects a table of
 * accepted options, and one loop checks the remaining arguments against that table and fills in
 * the result. Rules that involve several options are checked after the loop, because options may
 * come in any order. Parsing stops at the first error, and nothing here opens a folder or file.
 * lang_in_args can find the language without a full parse, as the parser needs it for its
 * messages.
 */
#include "audit/audit_options.h"

#include "app/constants.h"
#include "audit/audit_text.h"

namespace tesmara {

namespace {

// One accepted option of a command. The parsing loop is driven by these entries, but storing a
// value still takes a line of its own at the end of that loop.
struct OptionSpec {
  QString name;         // "--root"
  QString missing;      // message when the value is missing or empty
  QStringList allowed;  // allowed values; empty: any text
  bool flag = false;    // takes no value
};

// Holds the language of the messages and builds the option tables. It keeps no parsing position,
// so its methods can be called in any order.
class Parser {
 public:
  // Any language other than "de" gives English messages.
  explicit Parser(const QString& lang) : de_(lang == QStringLiteral("de")) {}

  // Callers often fill the placeholders after the choice, so both texts need the same %1, %2 and
  // so on.
  QString tr(const QString& de, const QString& en) const { return de_ ? de : en; }
  // Begins with a blank because it is appended directly to a finished sentence.
  QString hint() const { return tr(QStringLiteral(" Mit --help die Hilfe anzeigen."), QStringLiteral(" Use --help for help.")); }

  // Prepares the message for a missing value in advance: "--root" with "a folder path" gives
  // "--root needs a folder path." An empty allowed list accepts any text that is not empty.
  OptionSpec value(const QString& name, const QString& what_de, const QString& what_en, const QStringList& allowed = {}) const {
    return OptionSpec{name, tr(QStringLiteral("%1 benoetigt %2.").arg(name, what_de), QStringLiteral("%1 needs %2.").arg(name, what_en)),
                      allowed, false};
  }
  // The same list goes into the message and into the check, so they cannot drift apart: "--lang"
  // gives "--lang needs a value (de, en)."
  OptionSpec choice(const QString& name, const QStringList& allowed) const {
    const QString list = allowed.join(QStringLiteral(", "));
    return value(name, QStringLiteral("einen Wert (%1)").arg(list), QStringLiteral("a value (%1)").arg(list), allowed);
  }
  // The message stays empty because the parser reads it only for options that take a value.
  static OptionSpec flag(const QString& name) { return OptionSpec{name, QString(), {}, true}; }

  // The options each command accepts.
  QList<OptionSpec> options_for(AuditCommand command) const {
    // Built before the switch since every command listed there accepts both.
    const OptionSpec root = value(QStringLiteral("--root"), QStringLiteral("einen Ordnerpfad"), QStringLiteral("a folder path"));
    const OptionSpec lang = choice(QStringLiteral("--lang"), {QStringLiteral("de"), QStringLiteral("en")});
    auto file = [&](const char* name) {
      return value(QString::fromLatin1(name), QStringLiteral("einen Dateipfad"), QStringLiteral("a file path"));
    };
    // The formats differ by command: csv and html exist only for report, and check offers no json.
    auto format = [&](const QStringList& allowed) { return choice(QStringLiteral("--format"), allowed); };
    switch (command) {
      case AuditCommand::Report:
        return {root,
                format({QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("html"),
                        QStringLiteral("sarif"), QStringLiteral("github")}),
                lang, file("--output")};
      case AuditCommand::Issues:
        return {root,
                format({QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("sarif"), QStringLiteral("github")}),
                lang};
      case AuditCommand::Check:
        // Both baseline options are accepted here one by one; that they exclude each other is
        // checked after the loop, when both are known.
        return {root,
                choice(QStringLiteral("--fail-on"), {QStringLiteral("red"), QStringLiteral("yellow"), QStringLiteral("issues")}),
                lang,
                format({QStringLiteral("text"), QStringLiteral("sarif"), QStringLiteral("github")}),
                flag(QStringLiteral("--allow-empty")),
                file("--baseline"),
                file("--write-baseline")};
      // The three commands that change files share one table. The target of apply and accept is
      // not an option and is picked up separately in the loop.
      case AuditCommand::Apply:
      case AuditCommand::Accept:
      case AuditCommand::Undo:
        return {root, lang, flag(QStringLiteral("--yes")), flag(QStringLiteral("--dry-run"))};
      case AuditCommand::History:
        return {root, format({QStringLiteral("text"), QStringLiteral("json")}), lang};
      // Help and Version return before a table is requested, so they need no entry.
      default:
        return {};
    }
  }

  // Failure is told apart by the missing options; a successful parse has options and an empty
  // message.
  AuditParse fail(const QString& message) const { return AuditParse{std::nullopt, message}; }

 private:
  bool de_;
};

// Leaves all other options at their defaults, so anything parsed before a later --help is dropped.
AuditParse only(AuditCommand command) {
  AuditOptions options;
  options.command = command;
  return AuditParse{options, {}};
}

}  // namespace

// Returns the first usable language and passes over anything else: "--lang fr --lang de" gives
// "de". It reports no errors; a wrong value is rejected by parse_audit_args.
std::optional<QString> lang_in_args(const QStringList& args) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    QString value;
    // The bound check keeps a trailing --lang from reading past the end of the list; such an
    // argument is skipped.
    if (args[i] == QStringLiteral("--lang") && i + 1 < args.size())
      value = args[i + 1];
    else if (args[i].startsWith(QStringLiteral("--lang=")))
      value = args[i].mid(7);
    else
      continue;
    if (value == QStringLiteral("de") || value == QStringLiteral("en")) return value;
  }
  return std::nullopt;
}

// Messages use lang, not a --lang found while parsing, so the caller has to settle the language
// first.
AuditParse parse_audit_args(const QStringList& args, const QString& lang) {
  const Parser p(lang);
  const QString commands = QStringLiteral("report, issues, check, apply, accept, undo, history");
  if (args.isEmpty())
    return p.fail(p.tr(QStringLiteral("Kein Befehl angegeben (%1).").arg(commands),
                       QStringLiteral("No command given (%1).").arg(commands)) +
                  p.hint());

  // The command must come first: "--root x report" fails with --root as an unknown option.
  const QString& first = args.front();
  if (first == QStringLiteral("--help") || first == QStringLiteral("-h") || first == QStringLiteral("/?"))
    return only(AuditCommand::Help);
  // Recognised only in this position; after a command, --version is not in any option table.
  if (first == QStringLiteral("--version")) return only(AuditCommand::Version);

  AuditOptions options;
  // A new command needs a name here and a case in options_for; with the name alone, its options
  // would all be rejected.
  const std::pair<const char*, AuditCommand> names[] = {
      {"report", AuditCommand::Report}, {"issues", AuditCommand::Issues}, {"check", AuditCommand::Check},
      {"apply", AuditCommand::Apply},   {"accept", AuditCommand::Accept}, {"undo", AuditCommand::Undo},
      {"history", AuditCommand::History}};
  bool known = false;
  for (const auto& [name, command] : names) {
    if (first == QLatin1String(name)) {
      options.command = command;
      known = true;
    }
  }
  // A leading dash only decides whether the message speaks of an option or a command.
  if (!known) {
    if (first.startsWith(u'-'))
      return p.fail(p.tr(QStringLiteral("Unbekannter Parameter: %1."), QStringLiteral("Unknown option: %1."))
                        .arg(terminal_safe(first)) +
                    p.hint());
    return p.fail(p.tr(QStringLiteral("Unbekannter Befehl: %1."), QStringLiteral("Unknown command: %1."))
                      .arg(terminal_safe(first)) +
                  p.hint());
  }
  const bool wants_target = options.command == AuditCommand::Apply || options.command == AuditCommand::Accept;

  const QList<OptionSpec> specs = p.options_for(options.command);
  // Names of the options already given, apart from --fail-on, which may be repeated.
  QStringList seen;
  bool have_target = false;
  // Starts at 1 because the command has been consumed. The index also moves on inside the loop
  // when an option takes the next argument as its value.
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Help wins over whatever follows, but not over an error in an earlier argument, since that
    // has already returned.
    if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) return only(AuditCommand::Help);

    QString name = arg;
    std::optional<QString> value;
    const qsizetype eq = arg.indexOf(u'=');
    // Splits at the first equals sign, so "--root=a=b" gives the value "a=b". Requiring a position
    // above 2 leaves "--=x" whole, and it is then reported as unknown.
    if (arg.startsWith(QStringLiteral("--")) && eq > 2) {
      name = arg.left(eq);
      value = arg.mid(eq + 1);
    }
    // Points into specs, which has to stay unchanged while the loop runs.
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : specs)
      if (s.name == name) spec = &s;
    if (!spec) {
      // The one free argument of apply and accept: the issue identifier or proposal number.
      if (wants_target && !have_target && !arg.startsWith(u'-') && !arg.isEmpty()) {
        options.target = arg;
        have_target = true;
        continue;
      }
      return p.fail(p.tr(QStringLiteral("Unbekannter Parameter: %1."), QStringLiteral("Unknown option: %1."))
                        .arg(terminal_safe(arg)) +
                    p.hint());
    }

    if (spec->flag) {
      // Tests whether an equals sign was present, not whether text follows it, so "--yes=" is
      // refused as well as "--yes=1".
      if (value)
        return p.fail(p.tr(QStringLiteral("%1 nimmt keinen Wert."), QStringLiteral("%1 takes no value.")).arg(spec->name) +
                      p.hint());
    } else {
      if (!value) {
        if (i + 1 >= args.size()) return p.fail(spec->missing);
        // Consumes the following argument, so the loop does not look at it again as an option.
        value = args[++i];
      }
      // Catches "--root=" and an empty argument after --root alike, with the same message as a
      // missing value.
      if (value->isEmpty()) return p.fail(spec->missing);
      // The comparison is exact, including case: "--fail-on blue" gives "Invalid value for
      // --fail-on: blue (allowed: red, yellow, issues)." Passing the three texts to one arg call
      // keeps a "%3" typed by the user from being replaced in turn.
      if (!spec->allowed.isEmpty() && !spec->allowed.contains(*value))
        return p.fail(p.tr(QStringLiteral("Ungueltiger Wert fuer %1: %2 (erlaubt: %3)."),
                           QStringLiteral("Invalid value for %1: %2 (allowed: %3)."))
                          .arg(spec->name, terminal_safe(*value), spec->allowed.join(QStringLiteral(", "))));
    }

    // Conditions add up, so "--fail-on red --fail-on issues" sets both. The continue skips the
    // check for repeats below, which would otherwise refuse the second one.
    if (spec->name == QStringLiteral("--fail-on")) {
      if (*value == QStringLiteral("red")) options.fail_on_red = true;
      if (*value == QStringLiteral("yellow")) options.fail_on_yellow = true;
      if (*value == QStringLiteral("issues")) options.fail_on_issues = true;
      continue;
    }
    // Two different values for one option would leave the winner unclear, so "--lang de --lang en"
    // is an error; a flag given twice is refused too.
    if (seen.contains(spec->name))
      return p.fail(p.tr(QStringLiteral("%1 wurde mehrfach angegeben."), QStringLiteral("%1 was given more than once."))
                        .arg(spec->name) +
                    p.hint());
    seen.append(spec->name);
    // At this point value is set for every option that is not a flag, so reading it is valid.
    // Options not given keep the defaults of AuditOptions.
    if (spec->name == QStringLiteral("--root")) options.root = *value;
    if (spec->name == QStringLiteral("--format")) options.format = *value;
    if (spec->name == QStringLiteral("--lang")) options.lang = *value;
    if (spec->name == QStringLiteral("--output")) options.output = *value;
    if (spec->name == QStringLiteral("--baseline")) options.baseline = *value;
    if (spec->name == QStringLiteral("--write-baseline")) options.write_baseline = *value;
    if (spec->name == QStringLiteral("--allow-empty")) options.allow_empty = true;
    if (spec->name == QStringLiteral("--yes")) options.yes = true;
    if (spec->name == QStringLiteral("--dry-run")) options.dry_run = true;
  }
  // Can only be decided after the loop, because the target may follow the options, as in "apply
  // --yes X7".
  if (options.command == AuditCommand::Apply && !have_target)
    return p.fail(p.tr(QStringLiteral("apply benoetigt die Id eines Widerspruchs (siehe issues)."),
                       QStringLiteral("apply needs the id of a contradiction (see issues).")));
  if (options.command == AuditCommand::Accept && !have_target)
    return p.fail(p.tr(QStringLiteral("accept benoetigt die Nummer eines Vorschlags (0 bis 5)."),
                       QStringLiteral("accept needs the number of a proposal (0 to 5).")));
  if (options.baseline && options.write_baseline)
    return p.fail(p.tr(QStringLiteral("--baseline und --write-baseline schliessen einander aus."),
                       QStringLiteral("--baseline and --write-baseline cannot be combined.")) +
                  p.hint());
  // The default applies only when no condition was named: "check --fail-on issues" does not fail
  // on red files as well. Setting it before the loop would make red impossible to leave out.
  if (options.command == AuditCommand::Check && !options.fail_on_red && !options.fail_on_yellow &&
      !options.fail_on_issues)
    options.fail_on_red = true;
  return AuditParse{options, {}};
}

// The text repeats commands, options and values by hand, so a change in options_for or in the
// command names has to be carried over into both languages here.
QString audit_help_text(const QString& lang) {
  QStringList lines;
  if (lang == QStringLiteral("de")) {
    // The indentation inside the strings aligns the columns, and continued lines start below the
    // text of the line above them. Only the version line has a placeholder filled in.
    lines = {
        QStringLiteral("Codex-Tesmara Pruefer"),
        QStringLiteral("Version: %1").arg(APP_VERSION),
        QString(),
        QStringLiteral("Aufruf:"),
        QStringLiteral("  codex-tesmara-audit report [--root <Ordner>] [--format text|json|csv|html|sarif|github]"),
        QStringLiteral("                             [--lang de|en] [--output <Datei>]"),
        QStringLiteral("  codex-tesmara-audit issues [--root <Ordner>] [--format text|json|sarif|github] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit check  [--root <Ordner>] [--fail-on red|yellow|issues]... [--lang de|en]"),
        QStringLiteral("                             [--format text|sarif|github] [--allow-empty]"),
        QStringLiteral("                             [--baseline <Datei> | --write-baseline <Datei>]"),
        QStringLiteral("  codex-tesmara-audit apply <Id>  [--root <Ordner>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit accept <N>  [--root <Ordner>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit undo        [--root <Ordner>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit history     [--root <Ordner>] [--format text|json] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit --help | --version"),
        QString(),
        QStringLiteral("Befehle:"),
        QStringLiteral("  report    Pruefbericht ueber alle Anweisungsdateien: Ampel, Abdeckung, kritische"),
        QStringLiteral("            Zeilen und Zusaetze je Datei. json, csv und html sind derselbe Bericht wie"),
        QStringLiteral("            der Export der GUI; text (Vorgabe) ist eine Tabelle fuer das Terminal;"),
        QStringLiteral("            sarif (SARIF 2.1.0) und github (Workflow-Befehle) nennen jede kritische Zeile."),
        QStringLiteral("  issues    Widersprueche mit Belegen, Empfehlung und Ziel."),
        QStringLiteral("  check     Zusammenfassung; Exit-Code 1, wenn eine Datei rot ist (red), rot oder"),
        QStringLiteral("            gelb ist (yellow) oder ein Widerspruch gefunden wird (issues)."),
        QStringLiteral("            Mehrfach angebbar; Vorgabe: red. Ohne Anweisungsdateien Exit-Code 2,"),
        QStringLiteral("            ausser mit --allow-empty. --write-baseline speichert den heutigen Stand;"),
        QStringLiteral("            mit --baseline scheitert check nur an dem, was seither schlechter wurde."),
        QStringLiteral("  apply     Fuehrt die Empfehlung des Widerspruchs <Id> aus (wie in der GUI)."),
        QStringLiteral("  accept    Uebernimmt den Erinnerungsvorschlag <N> (0 bis 5, Katalogposition)."),
        QStringLiteral("  undo      Macht die neueste angewandte Korrektur rueckgaengig."),
        QStringLiteral("  history   Die Korrekturhistorie des Ordners."),
        QString(),
        QStringLiteral("apply, accept und undo fragen im Terminal nach; ohne Terminal nur mit --yes."),
        QStringLiteral("--dry-run zeigt die Aenderung als Unified Diff und schreibt nichts."),
        QString(),
        QStringLiteral("Anweisungsordner: --root, sonst der Ordner aus der Einstellungsdatei, sonst der"),
        QStringLiteral("beste gefundene Kandidat (CODEX_INSTRUCTIONS_ROOT, CODEX_ROOT, CODEX_WORKSPACE, ...)."),
        QStringLiteral("Sprache: --lang, sonst die Sprache, in der die GUI starten wuerde."),
        QStringLiteral("Der Pruefer schreibt nichts ausser der mit --output oder --write-baseline genannten"),
        QStringLiteral("Datei und, bei apply, accept und undo, in den Korrekturspeicher und die genannten Dateien."),
        QStringLiteral("Dateien, deren Name kein gueltiges UTF-8 ist, nennen report, issues und check"),
        QStringLiteral("auf der Standardfehlerausgabe. Farben nur im Terminal und ohne NO_COLOR."),
        QString(),
        QStringLiteral("Exit-Codes: 0 in Ordnung, 1 check fehlgeschlagen, 2 Aufruf- oder Ordnerfehler (auch:"),
        QStringLiteral("keine Anweisungsdatei, unlesbare Baseline, nicht schreibbare Ausgabe, unbekannte Id"),
        QStringLiteral("oder Nummer), 3 Korrektur abgelehnt, verweigert oder fehlgeschlagen (nichts geaendert)."),
    };
  } else {
    // Used for every language other than "de", matching the choice the parser makes for its
    // messages.
    lines = {
        QStringLiteral("Codex-Tesmara auditor"),
        QStringLiteral("Version: %1").arg(APP_VERSION),
        QString(),
        QStringLiteral("Usage:"),
        QStringLiteral("  codex-tesmara-audit report [--root <folder>] [--format text|json|csv|html|sarif|github]"),
        QStringLiteral("                             [--lang de|en] [--output <file>]"),
        QStringLiteral("  codex-tesmara-audit issues [--root <folder>] [--format text|json|sarif|github] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit check  [--root <folder>] [--fail-on red|yellow|issues]... [--lang de|en]"),
        QStringLiteral("                             [--format text|sarif|github] [--allow-empty]"),
        QStringLiteral("                             [--baseline <file> | --write-baseline <file>]"),
        QStringLiteral("  codex-tesmara-audit apply <id>  [--root <folder>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit accept <N>  [--root <folder>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit undo        [--root <folder>] [--yes] [--dry-run] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit history     [--root <folder>] [--format text|json] [--lang de|en]"),
        QStringLiteral("  codex-tesmara-audit --help | --version"),
        QString(),
        QStringLiteral("Commands:"),
        QStringLiteral("  report    Audit report over all instruction files: traffic light, coverage, critical"),
        QStringLiteral("            rows and additions per file. json, csv and html are the same report as the"),
        QStringLiteral("            window's export; text (the default) is a table for the terminal;"),
        QStringLiteral("            sarif (SARIF 2.1.0) and github (workflow commands) name every critical row."),
        QStringLiteral("  issues    Contradictions with evidence, recommendation and target."),
        QStringLiteral("  check     Summary; exit code 1 when a file is red (red), red or yellow (yellow), or"),
        QStringLiteral("            a contradiction is found (issues). Can be repeated; default: red."),
        QStringLiteral("            Without instruction files exit code 2, unless --allow-empty is given."),
        QStringLiteral("            --write-baseline stores today's findings; with --baseline, check fails"),
        QStringLiteral("            only on what got worse since."),
        QStringLiteral("  apply     Carries out the recommendation of contradiction <id> (as the window does)."),
        QStringLiteral("  accept    Accepts memory proposal <N> (0 to 5, its catalogue position)."),
        QStringLiteral("  undo      Undoes the newest applied correction."),
        QStringLiteral("  history   The folder's correction history."),
        QString(),
        QStringLiteral("apply, accept and undo ask on a terminal; without a terminal only with --yes."),
        QStringLiteral("--dry-run shows the change as a unified diff and writes nothing."),
        QString(),
        QStringLiteral("Instruction folder: --root, else the folder of the settings file, else the best"),
        QStringLiteral("candidate found (CODEX_INSTRUCTIONS_ROOT, CODEX_ROOT, CODEX_WORKSPACE, ...)."),
        QStringLiteral("Language: --lang, else the language the window would start in."),
        QStringLiteral("The auditor writes nothing except the file named by --output or --write-baseline and,"),
        QStringLiteral("for apply, accept and undo, into the correction store and the files they name."),
        QStringLiteral("report, issues and check name files whose names are not valid UTF-8 on standard"),
        QStringLiteral("error. Colours only on a terminal and without NO_COLOR."),
        QString(),
        QStringLiteral("Exit codes: 0 done, 1 check failed, 2 wrong arguments or no folder (also: no"),
        QStringLiteral("instruction file, an unreadable baseline, an output that cannot be written, an"),
        QStringLiteral("unknown id or number), 3 correction declined, refused or failed (nothing changed)."),
    };
  }
  // join puts line breaks only between the lines, so the last one is added here and the text ends
  // with a complete line.
  return lines.join(u'\n') + u'\n';
}

}  // namespace tesmara
