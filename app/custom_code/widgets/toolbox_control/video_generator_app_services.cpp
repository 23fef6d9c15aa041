#include "app/custom_code/widgets/toolbox_control/video_generator_app_services.h"

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"
#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrlQuery>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace video_generator;

namespace {

DatabaseReply toReply(const HttpReply& reply) {
    DatabaseReply out;
    if (!reply.replied()) {
        out.outcome = DatabaseReply::Outcome::Failed;
        out.error =
            reply.outcome == HttpReply::Outcome::TimedOut ? u"the server did not answer in time"_s : reply.error;
        return out;
    }
    out.outcome = DatabaseReply::Outcome::Replied;
    out.statusCode = reply.statusCode;
    out.body = reply.body;
    return out;
}

}  // namespace

QUrl VideoGeneratorAppServices::databaseUrl(const QString& endpoint) const {
    QUrl url = app_.deployment.serviceUrl(QLatin1String(kContentServerKey), QLatin1String(kDatabasePath));
    if (!url.isValid()) return url;
    QUrlQuery query;
    query.addQueryItem(u"endpoint"_s, endpoint);
    url.setQuery(query);
    return url;
}

QCoro::Task<bool> VideoGeneratorAppServices::ensureAiConsent() {
    AiConsentEnvironment env;
    env.languageCode = [](const QWidget*) { return LWLocalizations::current().languageCode(); };
    return quillon::ensureAiConsent(page_.data(), std::move(env));
}

QCoro::Task<CachedVideoQuestions::Outcome> VideoGeneratorAppServices::questionsFor(int levelIndex, QString videoUrl,
                                                                                   std::function<bool()> stillWanted) {
    QPointer<QWidget> page = page_;
    NoticeCallback notice = [page](const QString& message) {
        if (auto* host = page ? MessageBarHost::maybeOf(page) : nullptr)
            host->showMessageBar(oral_exam::OralExamFlows::screenSafe(message), QColor(0xE5, 0x39, 0x35));
    };
    return app_.questions.questionsFor(std::move(notice), true, levelIndex, std::move(videoUrl),
                                       std::move(stillWanted));
}

QCoro::Task<YouTubeStreamManifest> VideoGeneratorAppServices::streamManifest(QString videoId) {
    return app_.youtube.streamManifest(std::move(videoId));
}

bool VideoGeneratorAppServices::youtubeConfigured() const { return app_.youtube.isConfigured(); }

std::unique_ptr<YouTubeClient> VideoGeneratorAppServices::createYouTubeClient() {
    return std::make_unique<NetworkYouTubeClient>(ServiceCallContext{&app_.api, &app_.deployment});
}

// The exam screen's rule: only YouTube's image host (through the host that
// stands in for it) and the configured hosts' own addresses are fetched.
QCoro::Task<QByteArray> VideoGeneratorAppServices::fetchThumbnail(QUrl address) {
    return app_.youtube.fetchThumbnail(address.toString(QUrl::FullyEncoded));
}

std::unique_ptr<oral_exam::VideoPlayback> VideoGeneratorAppServices::createVideoPlayer() {
    return oral_exam::newVideoPlayback();
}

bool VideoGeneratorAppServices::openExternally(const QUrl& address) { return QDesktopServices::openUrl(address); }

void VideoGeneratorAppServices::copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<DatabaseReply> VideoGeneratorAppServices::upsertEntry(QByteArray body) {
    DatabaseReply out;
    const QUrl url = databaseUrl(u"oral_video_upsert"_s);
    if (!url.isValid()) {
        out.outcome = DatabaseReply::Outcome::NotConfigured;
        co_return out;
    }
    const QString token = app_.deployment.value(QLatin1String(kTeacherTokenKey));
    if (token.isEmpty()) {
        out.outcome = DatabaseReply::Outcome::NoCredential;
        co_return out;
    }
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = url;
    request.body = std::move(body);
    request.timeoutMs = upsertTimeoutMs_;
    request.maxReplyBytes = 1024 * 1024;
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
    QCoro::Task<HttpReply> sending = app_.api.send(std::move(request));
    const HttpReply reply = co_await std::move(sending);
    co_return toReply(reply);
}

QCoro::Task<DatabaseReply> VideoGeneratorAppServices::fetchList() {
    DatabaseReply out;
    const QUrl url = databaseUrl(u"oral_video_list"_s);
    if (!url.isValid()) {
        out.outcome = DatabaseReply::Outcome::NotConfigured;
        out.error = u"the content server is not set up"_s;
        co_return out;
    }
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = url;
    request.timeoutMs = kListTimeoutMs;
    request.maxReplyBytes = 4 * 1024 * 1024;
    QCoro::Task<HttpReply> sending = app_.api.send(std::move(request));
    const HttpReply reply = co_await std::move(sending);
    co_return toReply(reply);
}

qint64 VideoGeneratorAppServices::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

void VideoGeneratorAppServices::showSuccess(const QString& message) {
    if (!page_) return;
    if (auto* host = MessageBarHost::maybeOf(page_)) {
        host->hideCurrentMessageBar();
        host->showMessageBar(message, QColor(0x43, 0xA0, 0x47));
    }
}

}  // namespace quillon
