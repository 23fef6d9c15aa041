#include "tests/support/fakes/fake_presentation_addin.h"

#include <QBuffer>
#include <QPainter>
#include <QUrlQuery>

namespace quillon::test {

FakePresentationAddin::FakePresentationAddin(QUrl relay, QObject* parent)
    : FakePresentationAddin(std::move(relay), Options(), parent) {}

FakePresentationAddin::FakePresentationAddin(QUrl relay, Options options, QObject* parent)
    : QObject(parent), relay_(std::move(relay)), options_(std::move(options)) {}

FakePresentationAddin::~FakePresentationAddin() {
    if (socket_) socket_->abort();
}

void FakePresentationAddin::open() {
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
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

QString FakePresentationAddin::taskPaneLink() const {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), code_);
    query.addQueryItem(QStringLiteral("token"), controllerCode_);
    if (!pin_.isEmpty()) query.addQueryItem(QStringLiteral("pin"), pin_);
    return QStringLiteral("marnik://classroom?") + query.toString(QUrl::FullyEncoded);
}

void FakePresentationAddin::sendFrame(const Json& frame) {
    if (socket_) socket_->sendTextMessage(QString::fromStdString(frame.dump()));
}

void FakePresentationAddin::onText(const QString& text) {
    Json frame = Json::parse(text.toStdString(), nullptr, false);
    if (!frame.is_object()) return;
    frames_.push_back(frame);
    const std::string type = frame.value("type", std::string());
    if (type == "classroom_created" && frame.value("ok", false)) {
        code_ = QString::fromStdString(frame.value("classroom_code", std::string()));
        hostToken_ = QString::fromStdString(frame.value("host_token", std::string()));
        pin_ = QString::fromStdString(frame.value("display_token", std::string()));
        controllerCode_ = QString::fromStdString(frame.value("controller_code", std::string()));
        reportPresentation();
        sendSlide();
        emit opened();
    } else if (type == "controller_code_renewed" && frame.value("ok", false)) {
        controllerCode_ = QString::fromStdString(frame.value("controller_code", std::string()));
    } else if (type == "display_command" && frame.contains("command") && frame["command"].is_object()) {
        onCommand(frame["command"]);
    }
}

void FakePresentationAddin::onCommand(const Json& command) {
    const QString type = QString::fromStdString(command.value("type", std::string()));
    QString entry = type;
    if (command.contains("data")) entry += QLatin1Char(':') + QString::fromStdString(command["data"].dump());
    commands_.append(entry);
    bool moved = false;
    if (type == QLatin1String("slide.next") || type == QLatin1String("slideshow.click")) {
        if (slide_ < options_.totalSlides) ++slide_, moved = true;
    } else if (type == QLatin1String("slide.previous")) {
        if (slide_ > 1) --slide_, moved = true;
    } else if (type == QLatin1String("slideshow.start")) {
        running_ = true;
    } else if (type == QLatin1String("slideshow.end")) {
        running_ = false;
    }
    reportPresentation();
    if (moved) sendSlide();
    emit commandReceived(type);
}

void FakePresentationAddin::reportPresentation() {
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

QImage FakePresentationAddin::slidePicture(int n, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 47) % 360, 120, 200));
    QPainter p(&image);
    QFont f = p.font();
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
    slidePicture(slide_, options_.slideSize).save(&buffer, "PNG");
    sendSlideData({{"imageBase64", buffer.data().toBase64().toStdString()},
                   {"slideNumber", slide_},
                   {"presentationName", options_.presentationName.toStdString()}});
}

void FakePresentationAddin::sendSlideData(const Json& data) {
    sendFrame({{"action", "classroom_game_event"},
               {"classroom_code", code_.toStdString()},
               {"event", "presentation_slide"},
               {"data", data},
               {"to", "all"}});
}

void FakePresentationAddin::renewControllerCode() {
    sendFrame({{"action", "renew_controller_code"},
               {"classroom_code", code_.toStdString()},
               {"host_token", hostToken_.toStdString()}});
}

void FakePresentationAddin::closeRoom() {
    sendFrame({{"action", "close_classroom"},
               {"classroom_code", code_.toStdString()},
               {"host_token", hostToken_.toStdString()}});
}

}  // namespace quillon::test

#include "moc_fake_presentation_addin.cpp"
