#pragma once

namespace quillon {

// Makes the toolbox page ("/toolbox") host the teacher toolbox.
void installToolboxScreen();

}  // namespace quillon
