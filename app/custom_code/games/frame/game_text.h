#pragma once
// Bilingual texts of the game layer, picked by the language shown at a widget.

#include "app/loomwork/localization/lw_localizations.h"

#include <QString>

class QWidget;

namespace quillon {

// The localisations shown at context, or the app's current ones outside a scope.
LWLocalizations localizationsAt(const QWidget* context);
// The English or the Chinese text, by the language shown at context.
QString gameText(const QWidget* context, const QString& en, const QString& zh);
// What a room lead who only watches sees in place of its own score and lives.
QString watchingNoteText(const QWidget* context);
// A game's one title (game_titles.h), in the language shown at context.
QString gameTitleAt(const QWidget* context, const QString& hubKey);

}  // namespace quillon
