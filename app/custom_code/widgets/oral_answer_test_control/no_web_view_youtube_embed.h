#pragma once
// The YouTube embed of a computer without a web view: it refuses every video
// at once (kNoEmbeddedPlayer), so the screen shows the refused-embed banner,
// tries the video's direct stream and offers "Open in YouTube".

#include "app/custom_code/assessment/oral_exam_flows/youtube_embed.h"

namespace quillon {

class NoWebViewYouTubeEmbed : public oral_exam::YouTubeEmbed {
    Q_OBJECT
public:
    explicit NoWebViewYouTubeEmbed(QString videoId, QObject* parent = nullptr);
    void toggleFullScreen() override;
};

}  // namespace quillon
