#pragma once

#include "app/custom_code/widgets/oral_answer_test_control/video_screen_collaborators.h"

namespace quillon {

// What the app's adapters of the Oral Test and the generator page work with:
// the program's manager, deployment settings, YouTube client, picked-file
// registry and speech session, and one question cache over them (made on
// first use, kept for the life of the process).
VideoScreenCollaborators appVideoScreenCollaborators();

}  // namespace quillon
