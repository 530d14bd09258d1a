#pragma once
// The modal About dialog: title, version, contact line, website link and a note on the help.
#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

namespace tesmara {

// Hands an address to the system's default web browser.
using UrlOpener = std::function<void(const QUrl&)>;

// Opens the About dialog above `main_window` in `lang` and returns at once; the dialog takes
// all input of the application until "OK" or its close button ends it, then deletes itself.
// `open_url` defaults to QDesktopServices::openUrl; its result is not looked at.
QDialog* show_info(QWidget* main_window, const QString& lang, UrlOpener open_url = {});

}  // namespace tesmara
