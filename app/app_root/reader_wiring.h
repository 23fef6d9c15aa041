#pragma once

namespace quillon {

// Makes the book page host the e-book reader.
void installReaderScreen();

}  // namespace quillon
