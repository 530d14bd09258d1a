#pragma once
// Lowers the process's file size limit for the lifetime of the object: a write past it fails
// with "File too large" half way through a file, the way a full disk or a killed process leaves
// a write. SIGXFSZ is ignored meanwhile, so the write fails instead of ending the test.
#include <csignal>
#include <sys/resource.h>

namespace tesmara::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*previous_handler_)(int) = nullptr;
};

}  // namespace tesmara::testing
