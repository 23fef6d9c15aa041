#include "app/custom_code/widgets/oral_answer_test_control/no_web_view_youtube_embed.h"

#include <QTimer>

#include <stdexcept>

namespace quillon {

NoWebViewYouTubeEmbed::NoWebViewYouTubeEmbed(QString videoId, QObject* parent)
    : YouTubeEmbed(std::move(videoId), parent) {
    // Said after the screen has attached its rule, like a player that loads and then refuses.
    QTimer::singleShot(0, this, [this] { setErrorCode(kNoEmbeddedPlayer); });
}

void NoWebViewYouTubeEmbed::toggleFullScreen() {
    throw std::runtime_error("this computer has no embedded YouTube player");
}

}  // namespace quillon

#include "moc_no_web_view_youtube_embed.cpp"
