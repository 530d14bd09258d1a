/*
 * Looks at the first argument only: help and version answer and return, while --root changes the
 * state and is taken off the list. Whatever is then left is refused, so the window starts only
 * with an empty list. This makes `--root X --version` an error and not a version request.
 */
#include "app/command_line.h"

#include <QFileInfo>

#include "app/constants.h"
#include "app/instruction_root.h"
#include "common/path_text.h"

namespace tesmara {

QString help_text() {
  return QStringLiteral(
             "Codex-Tesmara Anweisungen\n"
             "Version: %1\n"
             "\n"
             "Aufruf ohne Parameter startet die Windows-GUI.\n"
             "Parameter:\n"
             "  --help, -h, /?     Diese Hilfe anzeigen.\n"
             "  --version          Versionsnummer anzeigen.\n"
             "  --root <Ordner>    Anweisungsordner fuer diesen Start setzen.\n")
      .arg(APP_VERSION);
}

int run_command_line(const QStringList& args, RootState& state, const Environment& env, const Clock& clock,
                     QTextStream& out, QTextStream& err, const std::function<int()>& start_gui) {
  QStringList rest = args;
  if (!rest.isEmpty()) {
    const QString& first = rest.first();
    if (first == u"-h" || first == u"/?" || first == u"--help") {
      out << help_text();
      out.flush();
      return 0;
    }
    if (first == u"--version") {
      out << APP_VERSION << '\n';
      out.flush();
      return 0;
    }
    if (first == u"--root") {
      if (rest.size() < 2) {
        err << "--root benoetigt einen Ordnerpfad.\n";
        err.flush();
        return 2;
      }
      const QString folder = rest.at(1);
      // The folder is tested the way it will be used: a leading tilde means the home folder.
      const QString tested = expand_tilde(folder, env.home_dir());
      if (!QFileInfo(path_text(tested)).isDir() || folder.contains(QChar(u'\0'))) {
        err << "Anweisungsordner nicht gefunden: " << path_text(folder) << '\n';
        err.flush();
        return 2;
      }
      // Without saving, the call has no error to return, so its result is not looked at. The
      // folder holds for this run and the stored setting stays.
      set_instruction_root(state, env, clock, folder, false);
      state.root_from_cli = true;
      // A further argument is refused below, after the state has already changed.
      rest = rest.mid(2);
    }
  }
  if (!rest.isEmpty()) {
    err << "Unbekannter Parameter. Mit --help die Hilfe anzeigen.\n";
    err.flush();
    return 2;
  }
  // Both streams are emptied first, because start_gui may not return for a long time.
  out.flush();
  err.flush();
  // An empty start_gui counts as success, so the parsing can run without a window.
  return start_gui ? start_gui() : 0;
}

}  // namespace tesmara
