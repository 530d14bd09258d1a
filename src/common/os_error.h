#pragma once
// Failures of file operations carry the operating system's own message.
#include <QString>
#include <stdexcept>
#include <system_error>

namespace tesmara {

class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// strerror-style text of an errno value ("No such file or directory").
QString os_error_text(int errnum);
QString os_error_text(const std::error_code& ec);
// Throws FileError with the message of `ec`, prefixed by the path like the OS tools do.
[[noreturn]] void throw_file_error(const std::error_code& ec, const QString& path);

}  // namespace tesmara
