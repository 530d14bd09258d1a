#include "app/ui_language.h"

#include <QLocale>

#include "common/text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tesmara {

QString detect_ui_language_from(std::optional<unsigned> windows_ui_langid, const QString& locale_name) {
  if (windows_ui_langid && (*windows_ui_langid & 0x3FFu) == 7u) return QStringLiteral("de");
  return lower(locale_name).startsWith(u"de") ? QStringLiteral("de") : QStringLiteral("en");
}

QString detect_ui_language() {
  std::optional<unsigned> langid;
#ifdef _WIN32
  langid = static_cast<unsigned>(GetUserDefaultUILanguage());
#endif
  QString name;
#ifndef _WIN32
  // On Windows the process locale is the user's locale, whatever LANG a shell has set; the
  // variables only decide elsewhere.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    name = qEnvironmentVariable(var);
    if (!name.isEmpty()) break;
  }
#endif
  if (name.isEmpty()) name = QLocale::system().name();
  return detect_ui_language_from(langid, name);
}

}  // namespace tesmara
