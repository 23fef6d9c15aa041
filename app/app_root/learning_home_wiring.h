#pragma once

namespace quillon {

struct LearningHomeServices;

// The learning-card home's embedded flash cards, write pad and reader, with
// the program's services. The game hub, the daily challenge and the banner
// are filled where the routes are made.
LearningHomeServices appLearningHomeServices();

}  // namespace quillon
