/*
 * Turns errno values and error codes into the system's message text, decoded from the local 8-bit
 * encoding, and throws it as FileError, with the path added unless that is empty.
 */
#include "common/os_error.h"

#include <cstring>

namespace tesmara {

QString os_error_text(int errnum) { return QString::fromLocal8Bit(std::strerror(errnum)); }

QString os_error_text(const std::error_code& ec) {
  return QString::fromLocal8Bit(ec.message().c_str());
}

void throw_file_error(const std::error_code& ec, const QString& path) {
  if (path.isEmpty()) throw FileError(os_error_text(ec));
  throw FileError(QStringLiteral("%1: '%2'").arg(os_error_text(ec), path));
}

}  // namespace tesmara
