#pragma once

namespace quillon {

// Makes the write pad page ("/writePad") host the write pad screen.
void installWritePadScreen();

}  // namespace quillon
