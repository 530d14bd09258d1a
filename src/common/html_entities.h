#pragma once
// Decoding of HTML character references as HTML5 defines them: named references with the
// longest matching name (legacy names also without ";"), numeric references with the HTML5
// replacement rules.
#include <QString>

namespace tesmara {

QString decode_html_references(const QString& text);

}  // namespace tesmara
