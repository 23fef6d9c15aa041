#pragma once
// The fields of the video oral exam screen: its phase and source mode, the
// topic list and its filters, the loaded video and its players, the custom
// address and the local file, generation, the per-question fields, voice
// answers and playback, and the assessment. The flows change them and say so;
// the screen shows them. The questions themselves, their answers and the
// stored assessment live in the app state.

#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"
#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"
#include "app/custom_code/assessment/oral_exam_flows/youtube_search_ranking.h"
#include "app/custom_code/assessment/oral_exam_flows/youtube_embed.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quillon::oral_exam {

enum class VideoPhase { setup, answering, assessed };
// Declared in this order; the selector shows Search, Topics, URL, Upload.
enum class VideoSourceMode { topicList, customUrl, upload, search };

struct OralExamState {
    VideoPhase phase = VideoPhase::setup;
    VideoSourceMode sourceMode = VideoSourceMode::search;
    // The address (or local path) of the loaded video.
    QString videoUrl;
    bool answerSectionCollapsed = true;
    bool videoHidden = false;
    bool isLoadingConfig = true;
    bool isGeneratingQuestions = false;
    bool isAssessing = false;
    bool showOverallFace = false;
    int currentQuestionIndex = 0;
    QString searchText;
    QString customUrl;

    // Topic list.
    VideoConfig videoConfig;
    std::optional<QString> configError;
    std::optional<QString> selectedEntryId;
    std::optional<int> topicGrade;
    std::optional<QString> topicCategory;

    // Players.
    std::unique_ptr<VideoPlayback> videoController;
    std::unique_ptr<YouTubeEmbed> youtubeController;
    int youtubePlayerSeq = 0;
    bool isYoutubeVideo = false;
    bool youtubeEmbedFailed = false;
    // Why the direct stream tried after a refused embed could not be loaded,
    // in the screen's language; none while it is being tried.
    std::optional<QString> youtubeStreamError;
    // What the stream fallback failed on, for the text in another language.
    QString youtubeStreamReason;
    bool isVideoInitialized = false;
    bool isVideoPlaying = false;
    bool isLoadingUrl = false;
    std::optional<QString> urlError;
    std::optional<QString> localVideoPath;
    std::optional<QString> localVideoName;
    qint64 localVideoSize = 0;
    bool isPickingVideo = false;
    std::optional<QString> localVideoError;
    std::optional<QString> searchError;

    // YouTube search: ranked videos (or the expanded playlist's), playlists,
    // the criteria, the lists kept while a playlist is expanded, and the
    // chosen video's channel.
    QList<YouTubeSearchResult> searchResults;
    QList<YouTubePlaylistResult> playlistResults;
    bool isSearching = false;
    std::optional<int> searchGrade;
    std::optional<QString> searchCategory;
    bool chineseOnly = true;
    // False until a search is started from the criteria panel.
    bool hasSearched = false;
    std::optional<QList<YouTubeSearchResult>> savedSearchResults;
    std::optional<QList<YouTubePlaylistResult>> savedPlaylistResults;
    std::optional<QString> expandedPlaylistTitle;
    QList<YouTubeSearchResult> relatedVideos;
    bool isLoadingRelated = false;
    std::optional<QString> relatedChannelName;
    bool relatedCollapsed = true;

    // Generation.
    int generationRequestId = 0;
    std::optional<QString> videoContextText;

    // The per-question text fields, by question index.
    QMap<int, QString> questionFields;
    QMap<int, QString> answerFields;

    // Voice answers and playback.
    bool isVideoRecording = false;
    int videoRecordingIndex = -1;
    QMap<int, bool> improvingAnswers;
    QMap<int, QString> videoRecordingPaths;
    QMap<int, QByteArray> videoRecordingBytes;
    QString lastVideoPartialText;
    int playingQuestionIndex = -1;

    // A video is ready to show: the embed for a YouTube video, else an
    // initialised direct player.
    bool videoReady() const {
        return isYoutubeVideo ? youtubeController != nullptr : (isVideoInitialized && videoController != nullptr);
    }
};

}  // namespace quillon::oral_exam
