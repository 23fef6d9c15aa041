#pragma once
// A lesson in progress, as the restart tests need it: a room with its lead,
// two pupils, a running game with a state and a score, and a live quiz with
// an answered question. After a restart, new sockets take every place back
// with the tokens the relay gave, as the program does when it reconnects.

#include <memory>
#include <string>

#include <QString>
#include <QUrl>

#include "tests/relay/relay_test_client.h"

namespace quillon::relay::test {

class Lesson {
public:
    explicit Lesson(QUrl url) : url_(std::move(url)) {}

    // False (with test failures) when any step fails.
    bool begin();
    // Through the relay at URL (by default the one it began on); LASTSTATE
    // is the room's state once everyone is back.
    bool takeBack();
    bool takeBack(const QUrl& url);
    // A change after a restart: the lead locks the room.
    void lock();
    bool secretsAbsentFrom(const QString& log) const;

    std::unique_ptr<RelayTestClient> lead, lin, mei, quizHost, quizLin;
    Json lastState;
    std::string code, hostToken, linToken, meiToken;
    std::string quizCode, quizToken, quizLinToken;

private:
    std::unique_ptr<RelayTestClient> client(const QUrl& url);
    QUrl url_;
};

}  // namespace quillon::relay::test
