#pragma once
// Where everything of the completion dialog goes, from the window size and
// the content alone: the form (landscape when the width is more than 1.2
// times the height, compact when landscape and lower than 460, portrait
// otherwise), the card in the window and each part in the card's own
// coordinates (before scrolling). The card is never taller than the window;
// contentHeight above the card's height scrolls.

#include "app/custom_code/actions/show_game_completion_dialog/completion_content.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>

namespace quillon {

enum class CompletionForm { portrait, landscape, compact };

struct CompletionMetrics {
    double hero, title, subtitle, star, chip, chipText, tileWidth, tileHeight, tileValue, tileLabel, button, buttonText,
        pad, gap;
    static CompletionMetrics of(CompletionForm form);
};

struct CompletionLayout {
    CompletionForm form = CompletionForm::portrait;
    CompletionMetrics metrics{};
    QRectF card;  // in the window
    double contentHeight = 0;
    QRectF hero, title, subtitle;
    QRectF stars[3];
    QRectF xpChip, coinChip;  // null when not shown
    QRectF notice;            // null without a notice
    QRectF statsBox;          // null without statistics
    QList<QRectF> statTiles;
    QRectF playButton, secondButton;  // the second is null without a second action

    double maxScroll() const { return contentHeight > card.height() ? contentHeight - card.height() : 0; }
};

CompletionForm completionForm(QSize window);
CompletionLayout completionLayout(QSize window, const CompletionContent& content);

// Fonts of the dialog's texts at a pixel size.
QFont completionFont(double pixelSize, bool bold);
QString xpChipText(int xp);
QString coinChipText(int coins);

}  // namespace quillon
