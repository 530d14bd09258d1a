// codex-tesmara-audit: the audit of an instruction folder for scripts and CI, without a window.
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "audit/audit_cli.h"
#include "common/environment.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

namespace {

// A terminal that understands ANSI sequences (colours, clearing the progress line). On Windows
// the console must be switched to them; where that fails the stream counts as no terminal.
bool is_terminal(std::FILE* stream) {
#ifdef _WIN32
  if (_isatty(_fileno(stream)) == 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return false;
  return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

std::optional<QByteArray> read_line() {
  QByteArray line;
  for (;;) {
    const int c = std::fgetc(stdin);
    if (c == EOF) {
      if (line.isEmpty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line.append(static_cast<char>(c));
  }
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

bool stdin_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(fileno(stdin)) != 0;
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
  console.read_line = read_line;
  console.in_is_terminal = stdin_is_terminal();
  console.out_is_terminal = is_terminal(stdout);
  console.err_is_terminal = is_terminal(stderr);
  return tesmara::run_audit(app.arguments().mid(1), env, console);
}
