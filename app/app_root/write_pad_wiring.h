#pragma once

namespace quillon {

struct WritePadContext;

// The write pad's services of the program.
WritePadContext appWritePadContext();

// Makes the write pad page ("/writePad") host the write pad screen.
void installWritePadScreen();

}  // namespace quillon
