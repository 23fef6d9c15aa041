#pragma once
// What the screen gallery looks for in a rendering of the whole window: a
// visible control squeezed below its minimum size or cut off by the window
// (or by the box it sits in), two visible texts drawn over each other, and a
// page that shows nothing but a bare class name. Each finding is one line
// naming the widgets involved.

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace quillon::test {

// The part of the widget on screen, in the root's coordinates: its rectangle
// clipped by every box it sits in, up to the root.
QRect shownRect(const QWidget* widget, const QWidget* root);

// A short name of the widget for findings: class, object name and text.
QString describe(const QWidget* widget);

// Controls narrower or lower than their minimum, or reaching out of the box
// that holds them (content that scrolls is left to its scroll area).
QStringList squeezedOrCutControls(const QWidget* root);

// Pairs of visible texts whose drawn areas overlap.
QStringList overlappingTexts(const QWidget* root);

// A visible page that stands for a page not built yet (unless it is one of
// those listed as not built yet), or a visible text that is just a class name
// ("SettingsWidget").
QStringList classNamePlaceholders(const QWidget* root, const QStringList& notBuiltYet);
// The pages not built yet that stand on screen, by the name of the page they stand for.
QStringList placeholderPagesShown(const QWidget* root);

}  // namespace quillon::test
