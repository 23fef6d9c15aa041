/*
 * Plays the add-in's side of the relay protocol over one WebSocket. open() creates a room and
 * bindTo() joins an existing one; either way the relay's reply reaches onText(), which stores the
 * room code, reports the presentation, sends the first slide and emits opened(). From then on
 * onText() passes display commands to onCommand(), which changes the slide or the running state
 * and reports back. The outgoing room frames carry code_, so they make sense only after opened().
 */
#include "tests/support/fakes/fake_presentation_addin.h"

#include <QBuffer>
#include <QPainter>
#include <QUrlQuery>

#include <optional>

namespace quillon::test {

FakePresentationAddin::FakePresentationAddin(QUrl relay, QObject* parent)
    : FakePresentationAddin(std::move(relay), Options(), parent) {}

FakePresentationAddin::FakePresentationAddin(QUrl relay, Options options, QObject* parent)
    : QObject(parent), relay_(std::move(relay)), options_(std::move(options)) {}

FakePresentationAddin::~FakePresentationAddin() {
    // The socket is a child and would otherwise live on until the QObject base is destroyed, after
    // the members its handlers use. The pointer is null when nothing was ever connected.
    if (socket_) socket_->abort();
}

// Returns at once; the room is requested when the socket reports that it is connected, since
// frames cannot be sent earlier. The codes arrive later with classroom_created.
void FakePresentationAddin::open() {
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Limits incoming messages to 4 MiB (4194304 bytes); the slide pictures sent from here are not
    // affected.
    socket->setMaxAllowedIncomingMessageSize(4 * 1024 * 1024);
    socket_ = socket;
    connect(socket, &QWebSocket::textMessageReceived, this, &FakePresentationAddin::onText);
    connect(socket, &QWebSocket::connected, this, [this] {
        sendFrame({{"action", "create_classroom"},
                   {"host_name", "PPT"},
                   {"plan", ""},
                   {"lead_is_player", false},
                   {"lead_pack_id", "panda"},
                   {"is_ppt_session", true}});
    });
    socket->open(relay_);
}

// Follows the same path as open(), but hostToken_ and pin_ stay empty, because classroom_created
// alone fills them.
void FakePresentationAddin::bindTo(const QString& roomCode, const QString& displayPin) {
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(4 * 1024 * 1024);
    socket_ = socket;
    connect(socket, &QWebSocket::textMessageReceived, this, &FakePresentationAddin::onText);
    connect(socket, &QWebSocket::connected, this, [this, roomCode, displayPin] {
        // Kept aside until the relay confirms: code_ must stay empty meanwhile, as isOpen() and
        // the display_bound case in onText() both test it.
        pendingCode_ = roomCode;
        sendFrame({{"action", "bind_display"},
                   {"classroom_code", roomCode.toStdString()},
                   {"display_token", displayPin.toStdString()}});
    });
    socket->open(relay_);
}

QString FakePresentationAddin::taskPaneLink() const {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), code_);
    query.addQueryItem(QStringLiteral("token"), controllerCode_);
    // A room joined with bindTo() has no stored PIN, so its link leaves the item out instead of
    // carrying an empty one.
    if (!pin_.isEmpty()) query.addQueryItem(QStringLiteral("pin"), pin_);
    return QStringLiteral("marnik://classroom?") + query.toString(QUrl::FullyEncoded);
}

void FakePresentationAddin::sendFrame(const Json& frame) {
    // Before the first open() or bindTo() there is no socket and the frame is dropped silently.
    if (socket_) socket_->sendTextMessage(QString::fromStdString(frame.dump()));
}

void FakePresentationAddin::onText(const QString& text) {
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object.
    // Malformed text and bare arrays are therefore skipped and do not appear in frames_.
    Json frame = Json::parse(text.toStdString(), nullptr, false);
    if (!frame.is_object()) return;
    frames_.push_back(frame);
    const std::string type = frame.value("type", std::string());
    // A missing "ok" counts as a refusal: the frame is recorded, but the room does not open.
    if (type == "classroom_created" && frame.value("ok", false)) {
        code_ = QString::fromStdString(frame.value("classroom_code", std::string()));
        hostToken_ = QString::fromStdString(frame.value("host_token", std::string()));
        pin_ = QString::fromStdString(frame.value("display_token", std::string()));
        controllerCode_ = QString::fromStdString(frame.value("controller_code", std::string()));
        // The codes above must be stored first, because both sends put code_ into their frames.
        // opened() comes last, so a test reacting to it finds the codes set and the first slide
        // already handed to the socket.
        reportPresentation();
        sendSlide();
        emit opened();
    } else if (type == "display_bound" && frame.value("ok", false) && code_.isEmpty()) {
        // The code comes from bindTo(), not from the reply. Since code_ must be empty to get here,
        // a second display_bound neither repeats the first report nor emits opened() again.
        code_ = pendingCode_;
        reportPresentation();
        sendSlide();
        emit opened();
    } else if (type == "controller_code_renewed" && frame.value("ok", false)) {
        // Replaces the old code, so links built by taskPaneLink() from now on carry the new one.
        controllerCode_ = QString::fromStdString(frame.value("controller_code", std::string()));
    } else if (type == "display_command" && frame.contains("command") && frame["command"].is_object()) {
        onCommand(frame["command"]);
    } else if (type == "classroom_game_event" && frame.value("event", std::string()) == "presentation_mcq_answer") {
        answers_.push_back(frame);
        emit answerReceived();
    }
}

// Records the command before interpreting it, so unknown types are listed too. A plain command is
// stored as "slide.next", one with data as "activity.activate:{"type":"flip_card"}".
void FakePresentationAddin::onCommand(const Json& command) {
    const QString type = QString::fromStdString(command.value("type", std::string()));
    QString entry = type;
    if (command.contains("data")) entry += QLatin1Char(':') + QString::fromStdString(command["data"].dump());
    commands_.append(entry);
    bool moved = false;
    if (type == QLatin1String("slide.next") || type == QLatin1String("slideshow.click")) {
        // Stops at the last slide: with 5 slides, "slide.next" on slide 5 leaves moved false, so
        // the picture is not sent again. The slideshow need not be running.
        if (slide_ < options_.totalSlides) ++slide_, moved = true;
    } else if (type == QLatin1String("slide.previous")) {
        if (slide_ > 1) --slide_, moved = true;
    } else if (type == QLatin1String("slideshow.start")) {
        running_ = true;
    } else if (type == QLatin1String("slideshow.end")) {
        running_ = false;
    } else if (type == QLatin1String("activity.activate") && command.contains("data") && command["data"].is_object()) {
        // The lead starts one of the presentation's activities: it goes to the pupils with the current slide.
        const Json& data = command["data"];
        // A missing "type", or one that is not a string, sends no activity; the command is still
        // recorded and reported.
        const auto activity = data.find("type");
        if (activity != data.end() && activity->is_string())
            sendActivity(sampleActivity(QString::fromStdString(activity->get<std::string>())), slide_);
    } else if (type == QLatin1String("activity.close")) {
        closeActivity();
    }
    // Goes out after every command, even one that changed nothing, so the relay has the current
    // slide number and running state before a new picture follows.
    reportPresentation();
    if (moved) sendSlide();
    emit commandReceived(type);
}

void FakePresentationAddin::reportPresentation() {
    // Starting from an explicit array keeps an empty list as [] in the frame; a default Json value
    // would be written as null.
    Json activities = Json::array();
    for (const QString& a : options_.activityTypes) activities.push_back(a.toStdString());
    Json games = Json::array();
    for (const QString& g : options_.gameTypes) games.push_back(g.toStdString());
    Json presentation = {{"name", options_.presentationName.toStdString()},
                         {"slideNumber", slide_},
                         {"totalSlides", options_.totalSlides},
                         {"slideshowRunning", running_},
                         {"activityTypes", activities},
                         {"gameTypes", games}};
    sendFrame({{"action", "set_presentation"}, {"classroom_code", code_.toStdString()}, {"presentation", presentation}});
}

// The same number and size give the same colour and text, so a test can build the picture it
// expects. Drawing text needs a QGuiApplication.
QImage FakePresentationAddin::slidePicture(int n, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Neighbouring slides differ by 47 degrees of hue, wrapped at 360: slide 1 has hue 47, slide 2
    // has 94, and slide 8 has 376 - 360 = 16.
    image.fill(QColor::fromHsv((n * 47) % 360, 120, 200));
    QPainter p(&image);
    QFont f = p.font();
    // A size in pixels scales with the picture whatever its resolution: 640 x 360 gives digits of
    // 120 pixels.
    f.setPixelSize(size.height() / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString::number(n));
    return image;
}

void FakePresentationAddin::sendSlide() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Encoded as PNG in memory, because the frame is JSON text and carries the picture as Base64.
    slidePicture(slide_, options_.slideSize).save(&buffer, "PNG");
    sendSlideData({{"imageBase64", buffer.data().toBase64().toStdString()},
                   {"slideNumber", slide_},
                   {"presentationName", options_.presentationName.toStdString()}});
}

// Wraps the data unchecked in the event envelope that sendSlide() uses too, so a broken picture
// travels exactly like a real one.
void FakePresentationAddin::sendSlideData(const Json& data) {
    sendFrame({{"action", "classroom_game_event"},
               {"classroom_code", code_.toStdString()},
               {"event", "presentation_slide"},
               {"data", data},
               {"to", "all"}});
}

void FakePresentationAddin::sendActivity(const Json& activity, std::optional<int> slideNumber) {
    Json data = {{"activity", activity}};
    // Without a slide number the key is left out altogether, not sent as null.
    if (slideNumber) data["slideNumber"] = *slideNumber;
    sendFrame({{"action", "classroom_game_event"},
               {"classroom_code", code_.toStdString()},
               {"event", "presentation_activity"},
               {"data", data},
               {"to", "all"}});
}

void FakePresentationAddin::closeActivity() {
    sendFrame({{"action", "classroom_game_event"},
               {"classroom_code", code_.toStdString()},
               {"event", "presentation_activity_closed"},
               {"data", Json::object()},
               {"to", "all"}});
}

QStringList FakePresentationAddin::activityTypeNames() {
    // These are the types sampleActivity() tells apart; game_launch is the one handled by its
    // final else.
    return {QStringLiteral("multiple_choice"), QStringLiteral("flip_card"), QStringLiteral("write_pad"),
            QStringLiteral("read_lesson"), QStringLiteral("game_launch")};
}

// Builds the common fields first, then those of the type. The id depends on the type alone, such
// as "act-flip_card", so two samples of one type share it.
FakePresentationAddin::Json FakePresentationAddin::sampleActivity(const QString& type) {
    Json a = {{"id", "act-" + type.toStdString()}, {"schemaVersion", 2}, {"type", type.toStdString()},
              {"curriculumLevel", "P1"}, {"lessonId", "1A01"}, {"lessonTitle", "上学歌"}};
    if (type == QLatin1String("multiple_choice")) {
        a["question"] = "“上学”的“上”怎么读？";
        a["options"] = {"shàng", "shǎng", "xià", "sháng"};
        // Counts from 0 and points at "shàng"; reordering the options means changing it as well.
        a["correctOptionIndex"] = 0;
        a["numChoices"] = 4;
        a["multiSelect"] = false;
    } else if (type == QLatin1String("flip_card")) {
        a["character"] = "学";
        a["showStrokeOrder"] = true;
        a["autoPlay"] = true;
    } else if (type == QLatin1String("write_pad")) {
        a["character"] = "书";
        a["template"] = "田字格";
    } else if (type == QLatin1String("read_lesson")) {
        a["question"] = "朗读课文";
        a["content"] = "太阳当空照，花儿对我笑。";
    } else {
        // Any type not named above also lands here and keeps its own name in "type".
        a["question"] = "拼音大挑战";
        a["tags"] = {"pinyin_rain"};
    }
    return a;
}

// The host token proves the right to renew. controllerCode_ keeps the old value until
// controller_code_renewed arrives in onText().
void FakePresentationAddin::renewControllerCode() {
    sendFrame({{"action", "renew_controller_code"},
               {"classroom_code", code_.toStdString()},
               {"host_token", hostToken_.toStdString()}});
}

// Only sends the request; code_ and the tokens keep their values here.
void FakePresentationAddin::closeRoom() {
    sendFrame({{"action", "close_classroom"},
               {"classroom_code", code_.toStdString()},
               {"host_token", hostToken_.toStdString()}});
}

}  // namespace quillon::test

#include "moc_fake_presentation_addin.cpp"
