#pragma once
// Every modal box goes through this interface: the program uses message boxes and file
// dialogs, tests use ScriptedDialogs, which records each call and returns queued answers.
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace tesmara {

struct FileType {
  QString name;     // "JSON", "Alle Dateien"
  QString pattern;  // "*.json", "*.*"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void information(const QString& title, const QString& text) = 0;
  virtual void error(const QString& title, const QString& text) = 0;
  virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
  // None when cancelled. Only existing folders can be chosen.
  virtual std::optional<QString> choose_folder(const QString& title, const QString& start_dir) = 0;
  // None when cancelled.
  virtual std::optional<QString> save_as(const QString& title, const QString& initial_dir,
                                         const QString& initial_file, const QString& default_ext,
                                         const QList<FileType>& types) = 0;
};

// Answers every dialog with a cancel or No and shows nothing: for runs where no question is
// expected (the command-line auditor, benchmarks); whatever asks anyway changes nothing.
class SilentDialogs : public Dialogs {
 public:
  void information(const QString&, const QString&) override {}
  void error(const QString&, const QString&) override {}
  bool ask_yes_no(const QString&, const QString&) override { return false; }
  std::optional<QString> choose_folder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> save_as(const QString&, const QString&, const QString&, const QString&,
                                 const QList<FileType>&) override {
    return std::nullopt;
  }
};

// Test double: records every call and answers from queues (yes/no answers default to false,
// folder and file answers to cancel when the queue is empty).
class ScriptedDialogs : public Dialogs {
 public:
  struct Call {
    QString kind;  // "information", "error", "yes_no", "choose_folder", "save_as"
    QString title;
    QString text;  // message text, or start folder / initial file name
  };

  std::vector<Call> calls;
  std::deque<bool> yes_no_answers;
  std::deque<std::optional<QString>> folder_answers;
  std::deque<std::optional<QString>> save_answers;

  void information(const QString& title, const QString& text) override {
    calls.push_back({QStringLiteral("information"), title, text});
  }
  void error(const QString& title, const QString& text) override {
    calls.push_back({QStringLiteral("error"), title, text});
  }
  bool ask_yes_no(const QString& title, const QString& text) override {
    calls.push_back({QStringLiteral("yes_no"), title, text});
    if (yes_no_answers.empty()) return false;
    const bool a = yes_no_answers.front();
    yes_no_answers.pop_front();
    return a;
  }
  std::optional<QString> choose_folder(const QString& title, const QString& start_dir) override {
    calls.push_back({QStringLiteral("choose_folder"), title, start_dir});
    if (folder_answers.empty()) return std::nullopt;
    auto a = folder_answers.front();
    folder_answers.pop_front();
    return a;
  }
  std::optional<QString> save_as(const QString& title, const QString&, const QString& initial_file,
                                 const QString&, const QList<FileType>&) override {
    calls.push_back({QStringLiteral("save_as"), title, initial_file});
    if (save_answers.empty()) return std::nullopt;
    auto a = save_answers.front();
    save_answers.pop_front();
    return a;
  }

  // Calls of one kind, in order.
  std::vector<Call> of_kind(const QString& kind) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

}  // namespace tesmara
