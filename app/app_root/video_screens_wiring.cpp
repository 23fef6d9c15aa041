// Start-up's wiring of the video question services the two video screens
// share: the generation service runs on the program's YouTube client and
// Gemini settings, and may send the files the user picked on either screen.

#include "app/app_root/video_screens_wiring.h"

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/gemini/picked_file_registry.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/actions/video/system_video_question_clock.h"
#include "app/custom_code/actions/video/video_question_cache_service.h"
#include "app/custom_code/actions/video/video_question_generation_service.h"

namespace quillon {

namespace {

GeminiEnvironment appGemini() {
    GeminiEnvironment env;
    env.service = ServiceCallContext{&ApiManager::instance(), &config::DeploymentSettings::instance()};
    env.pickedFiles = &PickedFileRegistry::instance();
    return env;
}

CachedVideoQuestions& appVideoQuestions() {
    static SystemVideoQuestionClock clock;
    static VideoQuestionGenerationService generator(NetworkYouTubeClient::instance(), appGemini(), clock);
    static CachedVideoQuestions questions(VideoQuestionCacheService::instance(), generator);
    return questions;
}

}  // namespace

VideoScreenCollaborators appVideoScreenCollaborators() {
    return VideoScreenCollaborators{
        config::DeploymentSettings::instance(),
        ApiManager::instance(),
        appVideoQuestions(),
        NetworkYouTubeClient::instance(),
        PickedFileRegistry::instance(),
        []() -> speech::SpeechToTextService& { return speech::SpeechToTextService::instance(); }};
}

}  // namespace quillon
