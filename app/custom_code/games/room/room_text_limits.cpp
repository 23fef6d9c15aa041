#include "app/custom_code/games/room/room_text_limits.h"

#include "app/loomwork/custom_functions/text_helpers/code_points.h"

namespace quillon {

namespace {

bool separates(QChar c) { return c.isSpace() || c == u'/' || c == u';' || c == u','; }

}  // namespace

QString cutNickname(const QString& nickname) {
    return leftCodePoints(nickname.trimmed(), qsizetype(classroom::kMaxNicknameCodePoints)).trimmed();
}

QString cutAtWordBoundary(const QString& text, qsizetype maxCharacters) {
    if (codePointCount(text) <= maxCharacters) return text;
    if (maxCharacters <= 0) return QString();
    // Room for the ellipsis.
    const QString room = leftCodePoints(text, maxCharacters - 1);
    qsizetype end = room.size();
    // The cut falls between words when the character after it separates them.
    const bool atBoundary = end < text.size() && separates(text[end]);
    if (!atBoundary) {
        qsizetype at = end;
        while (at > 0 && !separates(room[at - 1])) --at;
        if (at > 0) end = at;
    }
    while (end > 0 && separates(room[end - 1])) --end;
    if (end == 0) end = room.size();  // one long word: cut where the limit falls
    return room.left(end) + QStringLiteral("…");
}

}  // namespace quillon
