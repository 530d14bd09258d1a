#pragma once
// The process environment as one injectable source: variables, home, current and program
// folder. Folder search and the settings location are tested without touching the real home.
#include <QMap>
#include <QString>
#include <optional>

namespace tesmara {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value, or none when it is not set.
  virtual std::optional<QString> var(const QString& name) const = 0;
  virtual QString home_dir() const = 0;
  virtual QString current_dir() const = 0;
  // The folder holding the program's own files (assets/, internal/).
  virtual QString app_dir() const = 0;
  // The platform's configuration folder, used for the settings when APPDATA is not set.
  virtual QString config_dir() const = 0;
};

// The folder with the program's own files (assets/, internal/) for a program in `program_dir`:
// the program folder itself when it holds them (the build folder; installed on Windows),
// else the data folder of an installed program (`program_dir` joined with `installed_data`,
// for example "../share/codex-tesmara") when that exists, else the program folder.
QString data_folder_for(const QString& program_dir, const QString& installed_data);

class SystemEnvironment : public Environment {
 public:
  std::optional<QString> var(const QString& name) const override;
  QString home_dir() const override;
  QString current_dir() const override;
  // The folder with the program's own files, found from the program folder (data_folder_for).
  QString app_dir() const override;
  QString config_dir() const override;
  // The program folder, taken from the program's own path before any application object exists.
  void set_app_dir(const QString& dir) { app_dir_ = dir; }

 private:
  QString app_dir_;
};

// A fixed environment for tests.
class FakeEnvironment : public Environment {
 public:
  QMap<QString, QString> vars;
  QString home, current, app, config;
  std::optional<QString> var(const QString& name) const override {
    if (!vars.contains(name)) return std::nullopt;
    return vars.value(name);
  }
  QString home_dir() const override { return home; }
  QString current_dir() const override { return current; }
  QString app_dir() const override { return app; }
  QString config_dir() const override { return config; }
};

}  // namespace tesmara
