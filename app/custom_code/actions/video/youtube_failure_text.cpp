/*
 * Builds the message for a failed YouTube step by joining a sentence for the step with a sentence
 * for the reason. The client's error text only selects the reason and is not itself shown.
 */
#include "app/custom_code/actions/video/youtube_failure_text.h"

#include "app/backend/config/online_service_text.h"

namespace quillon {

// A substring test, so the constant is still recognised inside a longer error text.
bool isYouTubeNotConfigured(const QString& error) { return error.contains(kYouTubeNotConfigured); }

QString youtubeFailureText(YouTubeStep step, const QString& error, bool chinese) {
    QString what;
    switch (step) {
    case YouTubeStep::search:
        what = chinese ? QStringLiteral("搜索失败。") : QStringLiteral("Search failed. ");
        break;
    case YouTubeStep::playlist:
        what = chinese ? QStringLiteral("播放列表加载失败。") : QStringLiteral("The playlist could not be loaded. ");
        break;
    case YouTubeStep::stream:
        what = chinese ? QStringLiteral("此视频无法在这里播放。") : QStringLiteral("This video cannot be played here. ");
        break;
    }
    // Joined without a separator: the English step sentences end in a space for this, the Chinese
    // ones need none.
    return what + youtubeFailureReason(error, chinese);
}

QString youtubeFailureReason(const QString& error, bool chinese) {
    // Every other error, an empty one included, gets the advice to check the connection.
    if (isYouTubeNotConfigured(error)) return config::notSetUpText(config::OnlineService::VideoSearch).pick(chinese);
    return chinese ? QStringLiteral("YouTube 没有回应，请检查网络连接后重试。")
                   : QStringLiteral("YouTube did not answer. Check the internet connection and try again.");
}

}  // namespace quillon
