#pragma once

namespace quillon {

// Makes the Oral Test page ("/OralAnswerTest" and the home's Oral Test entry)
// host the video oral exam screen.
void installOralExamScreen();

}  // namespace quillon
