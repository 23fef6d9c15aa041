#include "app/custom_code/games/room/classroom_session_service.h"

#include "common/json/json_nesting.h"

#include "app/backend/config/deployment_settings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace quillon {

namespace {
constexpr char kStatusHostSetting[] = "gameStatusHost";
constexpr char kStatusPath[] = "/marnik-game/status";
}  // namespace

ClassroomSessionService& ClassroomSessionService::instance() {
    static ClassroomSessionService service;
    return service;
}

void ClassroomSessionService::startStatusPolling() {
    if (statusTimer_) return;
    statusTimer_ = new QTimer(QCoreApplication::instance());
    statusTimer_->setInterval(kStatusPeriodMs);
    QObject::connect(statusTimer_, &QTimer::timeout, statusTimer_, [this] { checkStatus(); });
    statusTimer_->start();
    checkStatus();
}

void ClassroomSessionService::stopStatusPolling() {
    delete statusTimer_.data();
    statusTimer_ = nullptr;
}

bool ClassroomSessionService::isStatusPolling() const { return !statusTimer_.isNull(); }

void ClassroomSessionService::checkStatus() {
    const QUrl url = config::DeploymentSettings::instance().serviceUrl(QString::fromLatin1(kStatusHostSetting),
                                                                       QString::fromLatin1(kStatusPath));
    if (!url.isValid() || url.scheme().isEmpty()) return;  // not configured: nothing to ask
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());

    QNetworkRequest request(url);
    request.setTransferTimeout(kStatusTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    // A reply that ends after the poll was stopped still counts: the status is
    // the server's, not the poll's. The replies are the manager's children.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        reply->deleteLater();
        ++finishedStatusChecks_;
        if (reply->error() != QNetworkReply::NoError) return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        const QByteArray text = reply->readAll();
        if (jsonNestingError(std::string_view(text.constData(), text.size()))) return;
        QJsonParseError parseError{};
        const QJsonDocument body = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError || !body.isObject()) return;
        serverActive.setValue(body.object().value(QStringLiteral("active")) == QJsonValue(true));
    });
}

void ClassroomSessionService::resetForTests() {
    stopStatusPolling();
    gameStartEvent.setValue(std::nullopt);
    syncMode.setValue(SyncMode::passive);
    classroomInfo.setValue(std::nullopt);
    serverActive.setValue(false);
}

}  // namespace quillon
