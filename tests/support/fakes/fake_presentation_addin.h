#pragma once
// A scripted presentation add-in on the project's relay: it opens a room of
// its own ("is_ppt_session"), binds itself as the room's display, reports a
// presentation of a few slides, sends the picture of the slide it shows
// ("presentation_slide") and follows the lead's display commands (next,
// previous, click, start, end; games are only recorded). It pushes teaching
// activities of every type to the pupils (by itself, or when the lead
// activates one of them) and closes them (also on "activity.close"), and
// collects the pupils' multiple-choice answers. Its
// task pane's link, "marnik://classroom?code=..&token=..&pin=..", carries
// the relay's controller code, never the room's host token.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace quillon::test {

class FakePresentationAddin : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    struct Options {
        QString presentationName = QStringLiteral("Lesson 3: My School");
        int totalSlides = 5;
        QStringList activityTypes = {QStringLiteral("multiple_choice"), QStringLiteral("flip_card")};
        QStringList gameTypes = {QStringLiteral("whack_bunny"), QStringLiteral("pinyin_rain")};
        // The slide pictures' size.
        QSize slideSize{640, 360};
    };

    explicit FakePresentationAddin(QUrl relay, Options options, QObject* parent = nullptr);
    explicit FakePresentationAddin(QUrl relay, QObject* parent = nullptr);
    ~FakePresentationAddin() override;

    // Connects and opens the room; roomCode() is set once the relay answered.
    void open();
    // Connects and binds itself as the display of a room the app made, with
    // the display PIN the lead was shown; roomCode() is set once bound.
    void bindTo(const QString& roomCode, const QString& displayPin);
    bool isOpen() const { return !code_.isEmpty(); }
    QString roomCode() const { return code_; }
    QString hostToken() const { return hostToken_; }
    QString displayPin() const { return pin_; }
    QString controllerCode() const { return controllerCode_; }
    // The task pane's link.
    QString taskPaneLink() const;

    int slideNumber() const { return slide_; }
    bool slideshowRunning() const { return running_; }
    // Every display command received, as "type" or "type:data".
    const QStringList& commands() const { return commands_; }
    // Every frame the relay sent it.
    const std::vector<Json>& frames() const { return frames_; }

    // Sends the picture of the current slide again.
    void sendSlide();
    // Asks the relay for a new controller code (the old one stops working).
    void renewControllerCode();
    // Closes its room for everyone.
    void closeRoom();
    // A slide event whose data the test chooses (bad pictures, bad Base64).
    void sendSlideData(const Json& data);
    // A raw frame.
    void sendFrame(const Json& frame);

    // Pushes an activity ("presentation_activity") with the slide it belongs to.
    void sendActivity(const Json& activity, std::optional<int> slideNumber);
    // Closes the current activity ("presentation_activity_closed").
    void closeActivity();
    // An activity of each type as the add-in makes it: multiple_choice,
    // flip_card, write_pad, read_lesson, game_launch.
    static Json sampleActivity(const QString& type);
    static QStringList activityTypeNames();
    // Every "presentation_mcq_answer" event the relay delivered, whole.
    const std::vector<Json>& answers() const { return answers_; }

    // The picture of slide n: its number in large type on a coloured ground.
    static QImage slidePicture(int n, QSize size);

signals:
    void opened();
    void commandReceived(const QString& type);
    void answerReceived();

private:
    void onText(const QString& text);
    void reportPresentation();
    void onCommand(const Json& command);

    QUrl relay_;
    Options options_;
    QPointer<QWebSocket> socket_;
    QString code_, hostToken_, pin_, controllerCode_, pendingCode_;
    int slide_ = 1;
    bool running_ = false;
    QStringList commands_;
    std::vector<Json> frames_;
    std::vector<Json> answers_;
};

}  // namespace quillon::test
