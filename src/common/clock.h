#pragma once
// Every time stamp comes from one injectable clock, so ids, backup names and retention can be
// tested at fixed times.
#include <QDateTime>

namespace tesmara {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local time with its milliseconds (time stamps format it to the second).
  virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
 public:
  QDateTime now() const override;
};

// A clock that stands still until it is moved.
class FixedClock : public Clock {
 public:
  explicit FixedClock(QDateTime t) : t_(std::move(t)) {}
  QDateTime now() const override { return t_; }
  void set(const QDateTime& t) { t_ = t; }
  void advance_seconds(qint64 s) { t_ = t_.addSecs(s); }

 private:
  QDateTime t_;
};

}  // namespace tesmara
