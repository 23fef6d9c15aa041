#pragma once
// The toolkit's own stock texts (dialog buttons, standard menus) follow the
// app's locale: in Simplified Chinese the Qt translations of the platform are
// installed; in English, or when they are missing, Qt's built-in English
// texts stand (the fallback for every locale).

#include "app/loomwork/localization/lw_locale.h"

class QTranslator;

namespace quillon {

class StockTextTranslator {
public:
    // Installs the translations for the locale; answers whether translated texts are in use.
    static bool apply(const LWLocale& locale);
    static void remove();
};

}  // namespace quillon
