#pragma once
// The fields of the teacher's video question generator page: the address and
// the entry's details, the questions, generation, publishing with the server's
// list, and the preview with its player. Nothing of it is persisted.

#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillon::video_generator {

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
    bool previewIsYouTube = false;
    bool isPreviewPlaying = false;
    std::optional<QString> previewMessage;
};

}  // namespace quillon::video_generator
