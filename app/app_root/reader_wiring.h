#pragma once

#include <functional>

class QWidget;

namespace quillon {

// The program's e-book reader; `onBack` empty: the reader's own back, shown when its page can pop.
QWidget* makeReaderControl(std::function<void()> onBack, QWidget* parent);

// Makes the book page host the e-book reader.
void installReaderScreen();

}  // namespace quillon
