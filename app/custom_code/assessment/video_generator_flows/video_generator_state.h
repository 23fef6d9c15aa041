#pragma once
// The fields of the teacher's video question generator page: the address and
// the entry's details, the questions, generation, publishing with the server's
// list, the preview with its player, and the YouTube keyword search. Nothing
// of it is persisted.

#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace quillon::video_generator {

// One row of the search lists, keyed by text. A video: "videoId", "title",
// "author", "channelId", "duration", "thumbnail" and "url" (its watch page;
// videos read from a playlist carry "list" there too). A playlist:
// "playlistId", "title", "videoCount" (a number) and "thumbnail" (empty when
// the result lists none). A missing key reads as empty text.
using SearchRow = QVariantMap;

struct VideoGeneratorState {
    QString url;
    QString label;
    QString category;
    QString description;
    QString context;
    QString hints;
    QStringList questions;
    int gradeLevel = 3;

    bool isGenerating = false;
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;

    bool isUploading = false;
    std::optional<QString> serverEntryId;
    QList<nlohmann::json> serverVideos;

    // Preview.
    std::unique_ptr<oral_exam::VideoPlayback> videoController;
    std::optional<QString> previewYouTubeId;
    bool isLoadingPreview = false;
    bool previewReady = false;
    // The address the preview was made for; the preview goes when the field
    // holds another one (or none).
    std::optional<QString> previewAddress;
    bool previewIsYouTube = false;
    bool isPreviewPlaying = false;
    std::optional<QString> previewMessage;

    // Keyword search: the results in YouTube's order (or the videos of the
    // expanded playlist), the lists kept while a playlist is expanded, and
    // more videos from the chosen video's channel.
    QString searchKeyword;
    QList<SearchRow> searchResults;
    QList<SearchRow> playlistResults;
    bool isSearching = false;
    std::optional<QString> searchMessage;
    std::optional<QList<SearchRow>> savedSearchResults;
    std::optional<QList<SearchRow>> savedPlaylistResults;
    std::optional<QString> expandedPlaylistTitle;
    QList<SearchRow> relatedVideos;
    bool isLoadingRelated = false;
    std::optional<QString> relatedAuthor;
};

}  // namespace quillon::video_generator
