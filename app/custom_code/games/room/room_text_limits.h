#pragma once
// What the program sends the relay is cut to the limits the relay keeps
// (common/classroom/classroom_limits.h), so that a name or a text from the
// lesson never makes the relay refuse a whole request. Lengths count
// characters (code points), as the relay does.

#include "common/classroom/classroom_limits.h"

#include <QString>

namespace quillon {

// The nickname trimmed and held to the relay's nickname limit.
QString cutNickname(const QString& nickname);

// The text as it stands when it has at most `maxCharacters`; otherwise its
// longest beginning that ends between words (at a blank, "/", ";" or ","),
// without the separators it ends on, followed by "…", all within the limit.
// A beginning without any such place is cut where the limit falls.
QString cutAtWordBoundary(const QString& text, qsizetype maxCharacters);

}  // namespace quillon
