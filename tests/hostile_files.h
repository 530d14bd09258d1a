#pragma once
// What a hostile or damaged instruction folder can put where a store or settings file belongs:
// a named pipe (a reader that opens it waits for a writer for ever) or a link to /dev/zero (a
// reader that reads to the end runs out of memory). And a deadline, so that a reader that hangs
// fails its test instead of blocking the whole run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tesmara::hostile {

enum class Kind { Fifo, DevZeroLink };

inline const char* kind_name(Kind k) { return k == Kind::Fifo ? "named pipe" : "link to /dev/zero"; }

inline std::vector<Kind> all_kinds() { return {Kind::Fifo, Kind::DevZeroLink}; }

// Replaces whatever is at `path` by the hostile entry; creates missing folders.
inline void plant(const QString& path, Kind kind) {
  QDir().mkpath(QFileInfo(path).path());
  QFile::remove(path);
#ifndef _WIN32
  if (kind == Kind::Fifo) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
    return;
  }
#endif
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
}

// Runs `fn` on a thread of its own and waits up to `seconds`. A reader that hangs on a pipe or
// reads /dev/zero without end cannot be stopped from outside, so the test process ends at once
// with a failure message instead of waiting for it.
inline void within_deadline(const std::function<void()>& fn, const char* what, int seconds = 20) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([fn, done] {
    try {
      fn();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  }).detach();
  if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: %s did not finish within %d s (hangs or reads without end)\n", what, seconds);
    std::fflush(stderr);
    std::_Exit(3);
  }
  finished.get();  // rethrows what fn threw, so the test reports it
}

// For code that must run on the calling thread (widgets): ends the test process with a failure
// message when the scope is not left within `seconds`.
class Watchdog {
 public:
  Watchdog(const char* what, int seconds = 30) : what_(what), seconds_(seconds), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(seconds_), [this] { return done_; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %d s (hangs or reads without end)\n", what_, seconds_);
    std::fflush(stderr);
    std::_Exit(3);
  }

  const char* what_;
  int seconds_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace tesmara::hostile
