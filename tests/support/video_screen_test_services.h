/*
 * Builds the video screens' services as members of one object and hands them out as a single set
 * of collaborators. Members are made in the order they are declared, and the later ones are built
 * from those above them, so the order must be kept. The object has to stay in place and outlive
 * the screens, which work on its members.
 */
#pragma once
// The app's collaborators of the two video screens over a test's own
// deployment settings, manager, YouTube client and picked-file registry; the
// question cache keeps its sets in the test's preferences.

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/gemini/picked_file_registry.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/actions/video/system_video_question_clock.h"
#include "app/custom_code/actions/video/video_question_cache_service.h"
#include "app/custom_code/actions/video/video_question_generation_service.h"
#include "app/custom_code/widgets/oral_answer_test_control/video_screen_collaborators.h"
#include "app/loomwork/prefs/preferences.h"

namespace quillon::test {

struct VideoScreenTestServices {
    config::DeploymentSettings deployment;
    ApiManager api;
    NetworkYouTubeClient youtube{ServiceCallContext{&api, &deployment}};
    PickedFileRegistry pickedFiles;
    SystemVideoQuestionClock clock;
    // The preferences are passed as a function, which leaves their opening to the cache.
    VideoQuestionCacheService cache{[] { return Preferences::openDefault(); }, clock};
    // gemini() runs here while the object is still being built; it only takes the addresses of
    // members declared above.
    VideoQuestionGenerationService generator{youtube, gemini(), clock};
    CachedVideoQuestions questions{cache, generator};

    GeminiEnvironment gemini() {
        GeminiEnvironment env;
        env.service = ServiceCallContext{&api, &deployment};
        env.pickedFiles = &pickedFiles;
        return env;
    }

    // The speech service is the exception: it is the process-wide instance, looked up when the
    // function is called.
    VideoScreenCollaborators collaborators() {
        return VideoScreenCollaborators{
            deployment,  api,
            questions,   youtube,
            pickedFiles, []() -> speech::SpeechToTextService& { return speech::SpeechToTextService::instance(); }};
    }
};

}  // namespace quillon::test
