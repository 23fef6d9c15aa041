/*
 * Keeps at most one Qt translator of its own installed. apply drops the previous one before it
 * decides, so switching to English or failing to load leaves none behind.
 */
#include "app/loomwork/localization/stock_text_translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quillon {

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

}  // namespace

void StockTextTranslator::remove() {
    if (auto& t = installed()) {
        QCoreApplication::removeTranslator(t.get());
        t.reset();
    }
}

bool StockTextTranslator::apply(const LWLocale& locale) {
    remove();
    if (locale.languageCode != QLatin1String("zh")) return false;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(t.get());
    // installTranslator takes no ownership, so the static holder must keep the translator alive
    // while it is in use.
    installed() = std::move(t);
    return true;
}

}  // namespace quillon
