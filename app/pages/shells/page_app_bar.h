#pragma once
// The app bar of the generated pages: a band of one colour with a soft
// shadow below it, and its title in white plain text.

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace quillon {

struct TextStyle;

// A band `height` high filled with `colour`; its shadow blurs by `shadowBlur` and falls 2 below.
QFrame* makePageAppBar(QWidget* parent, const QColor& colour, int height = 56, double shadowBlur = 6);
// The title in `style`, drawn white whatever colour the style holds.
QLabel* makeAppBarTitle(const QString& text, TextStyle style, QWidget* bar);

}  // namespace quillon
