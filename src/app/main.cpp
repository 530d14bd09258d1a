// Entry point: the folder state comes first (settings file, start folder), then the command
// line; only a GUI run creates a Qt application object, so --help and --version need no display.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/instruction_root.h"
#include "common/clock.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "common/fs_util.h"
#include "shell/run_gui.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The program's own file, without help from an application object.
QString program_path(const char* argv0) {
#ifdef _WIN32
  (void)argv0;
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  if (n > 0 && n < buf.size()) return QString::fromWCharArray(buf.data(), static_cast<qsizetype>(n));
#else
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) return tesmara::from_fs_name(exe);
#endif
  if (!argv0) return QString();
  std::error_code aec;
  const auto abs = std::filesystem::absolute(std::filesystem::path(argv0), aec);
  return aec ? QString::fromLocal8Bit(argv0) : tesmara::from_fs_name(abs);
}

QStringList program_arguments(int argc, char** argv) {
  QStringList args;
#ifdef _WIN32
  int n = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
    for (int i = 1; i < n; ++i) args << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return args;
  }
#endif
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  tesmara::SystemEnvironment env;
  const QString exe = program_path(argc > 0 ? argv[0] : nullptr);
  if (!exe.isEmpty()) env.set_app_dir(tesmara::path_parent(exe));
  tesmara::SystemClock clock;

  tesmara::RootState state;
  tesmara::init_root_state(state, env);

  QTextStream out(stdout);
  QTextStream err(stderr);
  return tesmara::run_command_line(program_arguments(argc, argv), state, env, clock, out, err,
                                   [&]() { return tesmara::run_gui(argc, argv, state, env, clock); });
}
