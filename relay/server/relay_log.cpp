/*
 * Writes log lines to Qt's info channel, each behind a prefix that tells rooms, quizzes and the
 * relay apart.
 */
#include "relay/server/relay_log.h"

#include <QDebug>
#include <QString>

namespace quillon::relay {

namespace {
// The size is passed along because a string_view need not end in a zero byte.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

void logRoomEvent(std::string_view roomCode, std::string_view text) {
    qInfo().noquote() << "[relay] room" << fromView(roomCode) << fromView(text);
}

void logQuizEvent(std::string_view sessionCode, std::string_view text) {
    qInfo().noquote() << "[relay] quiz" << fromView(sessionCode) << fromView(text);
}

void logRelayEvent(std::string_view text) { qInfo().noquote() << "[relay]" << fromView(text); }

}  // namespace quillon::relay
