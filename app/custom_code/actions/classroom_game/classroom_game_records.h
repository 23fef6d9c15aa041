#pragma once
// The records of the live room quiz as the app reads and writes them: the
// questions the host sends, and the state frames the relay pushes.
//
// Readers take the relay's frame as decoded JSON. A key that is missing or
// null takes its default; a present key holding the wrong kind of value
// makes the whole record unreadable (nothing comes back), so a frame that
// cannot be trusted is dropped whole rather than shown in part.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillon {

enum class ClassroomGameStatus { waiting, active, reveal, ended, notFound };

// One question as the host sends it in "create".
struct ClassroomQuestionPayload {
    QString zi;
    QString pinyin;
    QString translation;
    QString type;
    QStringList options;
    int correctIndex = 0;

    // The keys "zi", "pinyin", "translation", "type", "options", "correct_index", in that order.
    nlohmann::ordered_json toJson() const;
};

// The current question inside a state frame.
struct ClassroomQuestion {
    int index = 0;
    int total = 1;
    QString zi;
    QString pinyin;
    QString translation;
    QString type = QStringLiteral("charToPinyin");
    QStringList options;
    int correctIndex = -1;  // -1 until the relay reveals it

    static std::optional<ClassroomQuestion> fromJson(const nlohmann::ordered_json& json);
};

struct LeaderboardEntry {
    QString nickname;
    qint64 score = 0;
    bool answered = false;

    static std::optional<LeaderboardEntry> fromJson(const nlohmann::ordered_json& json);
};

// One quiz state as the screens see it.
class ClassroomSessionState {
public:
    virtual ~ClassroomSessionState() = default;
    // The state the client publishes while it reconnects says so.
    virtual bool isReconnecting() const { return false; }

    // From a "state" frame and the session code the client holds (the frame's own code is not read).
    static std::optional<ClassroomSessionState> fromJson(const nlohmann::ordered_json& frame,
                                                         const QString& sessionCode);

    ClassroomGameStatus status = ClassroomGameStatus::waiting;
    QString sessionCode;
    QString title;
    int questionIndex = -1;
    int playerCount = 0;
    int answeredCount = 0;
    std::optional<ClassroomQuestion> question;
    std::vector<LeaderboardEntry> leaderboard;
    int myAnswerIndex = -1;
    qint64 updatedAt = 0;
    std::optional<int> countdownRemaining;
    QList<int> answerDistribution;
    QStringList playerNames;
    QMap<QString, QString> playerAvatars;  // nickname -> avatar configuration as JSON text
};

// Published while the connection is being restored: status waiting, the
// held code, every other field at its default.
class ClassroomSessionReconnecting : public ClassroomSessionState {
public:
    explicit ClassroomSessionReconnecting(const QString& code) { sessionCode = code; }
    bool isReconnecting() const override { return true; }
};

}  // namespace quillon
