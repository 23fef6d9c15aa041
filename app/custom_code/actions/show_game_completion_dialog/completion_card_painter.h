#pragma once
// Draws the completion dialog for one frame of its animations: the
// confetti, the dimming layer and the card (popping in by popScale, its
// content scrolled by scroll), with the reward chips at chipScale. The card
// without the chips is kept as an image until its size, content, scroll or
// focus change, so an animation frame costs little more than the confetti.

#include "app/custom_code/actions/show_game_completion_dialog/completion_layout.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QPainter;

namespace quillon {

class ConfettiController;

struct CompletionFrame {
    double popScale = 1;       // 0 to about 1.1 while the card pops in
    double chipScale = 1;      // 0 to 1.2 while the chips pop in
    bool chipsSettled = true;  // the chips' animation has ended
    double scroll = 0;
    int focused = -1;  // 0 play again, 1 second button, -1 none
};

class CompletionCardPainter {
public:
    void paint(QPainter& painter, QSize window, const CompletionLayout& layout, const CompletionContent& content,
               const CompletionFrame& frame, const ConfettiController* confetti);
    // Paints the card as it stands (no chips) into a painter at the card's top left.
    static void paintCard(QPainter& painter, const CompletionLayout& layout, const CompletionContent& content,
                          double scroll, int focused);
    static void paintChips(QPainter& painter, const CompletionLayout& layout, const CompletionContent& content,
                           double scale);
    // Makes the kept card (and chip) images for this layout ahead of the first frame.
    void prepare(const CompletionLayout& layout, const CompletionContent& content, const CompletionFrame& frame,
                 qreal dpr);
    int cardRenders() const { return renders_; }

private:
    void drawChipImages(QPainter& painter, const CompletionLayout& layout, double scale) const;
    QImage card_;
    bool chipsInCard_ = false;
    QList<QImage> chipImages_;  // the XP and coin chips, made on first use
    QString key_;
    int renders_ = 0;
};

}  // namespace quillon
