#pragma once
// The key table of the generated pages: a key of eight lower-case letters and
// digits maps to its text per locale string ("en", "zh_Hans"). Built once, on
// first use, and never changed.

#include <QHash>
#include <QString>

namespace quillon {

using TranslationsMap = QHash<QString, QHash<QString, QString>>;

const TranslationsMap& kTranslationsMap();
// The keys in table order.
const QStringList& translationKeys();

}  // namespace quillon
