#pragma once
// Taking the gallery's pictures. Waiting for a window to stand still before
// it is rendered: events are
// processed until no animation runs and nothing in the window has been
// repainted or laid out anew for a short quiet spell, or at most a given time
// (a pause, the same in every build: a view that never stops moving is taken
// then, as it stood after that long).

#include <QImage>
#include <QString>

class QWidget;

namespace quillon::test {

// Starts watching the program's animations and the repaints of its windows.
// Called once, before the first window shows; a settle without it waits its
// whole time.
void watchScreenChanges();

// Processes events until the window has stood still for the quiet spell, or
// for `atMostMs`. Answers how long it took, in milliseconds.
int settleWindow(int atMostMs);

// The picture of the window once it stands still (settleWindow, then a grab).
QImage settledPicture(QWidget* window, int atMostMs);

// Keeps a picture as a PNG file, written with zlib's fastest level: the file
// is larger, the pixels the same. With QUILLON_GALLERY_PICTURES=off (CI, which
// looks at no picture) nothing is written: every screen is still rendered
// and checked, and writing the pictures is about a third of the gallery's time.
bool keepPicture(const QImage& image, const QString& path);

}  // namespace quillon::test
