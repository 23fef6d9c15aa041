#pragma once
// What the app's adapters of the two video question screens (the Oral Test
// and the toolbox's generator page) work with, made once at start-up: the
// deployment settings naming the content server, the manager requests go
// through, the question cache and generation, the YouTube client, the
// registry of files the user picked, and the speech session, asked for only
// when a recording starts (so it is made on first use). Every member must
// outlive the screens.

#include <functional>

namespace quillon {

class ApiManager;
class CachedVideoQuestions;
class NetworkYouTubeClient;
class PickedFileRegistry;
namespace config {
class DeploymentSettings;
}
namespace speech {
class SpeechToTextService;
}

struct VideoScreenCollaborators {
    const config::DeploymentSettings& deployment;
    ApiManager& api;
    CachedVideoQuestions& questions;
    NetworkYouTubeClient& youtube;
    PickedFileRegistry& pickedFiles;
    std::function<speech::SpeechToTextService&()> speech;
};

}  // namespace quillon
