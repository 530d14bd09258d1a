#include "common/html_entities.h"

namespace tesmara {

// Placeholder until the generated reference table lands.
QString decode_html_references(const QString& text) { return text; }

}  // namespace tesmara
