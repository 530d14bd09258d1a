// codex-tesmara-audit: the audit of an instruction folder for scripts and CI, without a window.
#include <QCoreApplication>
#include <cstdio>

#include "audit/audit_cli.h"
#include "common/environment.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

bool is_terminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

void write_all(std::FILE* stream, const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The reports carry their own line breaks (CSV: CR LF): no text-mode translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
#endif
  QCoreApplication app(argc, argv);
  tesmara::SystemEnvironment env;  // the program folder comes from the application object

  tesmara::AuditConsole console;
  console.write_out = [](const QByteArray& b) { write_all(stdout, b); };
  console.write_err = [](const QByteArray& b) { write_all(stderr, b); };
  console.out_is_terminal = is_terminal(stdout);
  console.err_is_terminal = is_terminal(stderr);
  return tesmara::run_audit(app.arguments().mid(1), env, console);
}
