#pragma once
// The treasure island's question sheet: a modal sheet rising from the
// window's bottom (on a phone held sideways, at the left in 60 % of the
// width) with the island's picture and name, the combo badge from two right
// answers in a row, the instruction, the question card and one button per
// choice. A press outside it does not close it; it takes exactly one answer:
// the first tap selects its choice, colours every right choice green and a
// wrong pick red, grows the feedback line in, and hands the chosen text to
// the game, which closes the sheet after its own delay. Later taps do
// nothing. Escape closes it unanswered.
//
// Every text is drawn as plain text (a room's questions come from another
// device). The sheet's rectangles come from layout(), so tests tap its
// buttons where they are drawn.

#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_overlay.h"
#include "app/custom_code/games/treasure_island/island_pictures.h"
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

namespace quillon {

class FrameClock;

class IslandQuestionSheet : public GameOverlay {
    Q_OBJECT
public:
    using AnswerHandler = std::function<void(const QString& choice)>;

    // Opens over the window of context; `frames` drives the feedback (none: shown at once).
    IslandQuestionSheet(QWidget* context, IslandQuestion question, TreasureIslandSite island, int combo,
                        FrameClock* frames, AnswerHandler onAnswer);

    struct Layout {
        bool compact = false;  // a landscape phone
        double scale = 1;      // below 1 when the content is squeezed to fit
        QRectF panel;
        QRectF handle, header, badge, instruction, card, feedback;
        QList<QRectF> choices;
    };
    Layout layout() const;

    const IslandQuestion& question() const { return question_; }
    const std::optional<QString>& selected() const { return selected_; }
    bool answered() const { return selected_.has_value(); }
    bool showsBadge() const { return combo_ >= 2; }
    QString badgeText() const;
    // "✅ 正确！" or "❌ 再想想" once answered.
    QString feedbackText() const;
    // The line above the card: what to do, in the language shown.
    QString instructionText() const;
    double feedbackScale() const;

    // What a tap on choice i does.
    void tapChoice(int i);
    // Closes it unanswered (the game moved the ship under it).
    void close() { finish(0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintChoice(QPainter& p, const QRectF& r, const QString& text, double fontPx, double change);

    IslandQuestion question_;
    TreasureIslandSite island_;
    int combo_;
    AnswerHandler onAnswer_;
    std::optional<QString> selected_;
    FrameAnimation feedback_;
    FrameAnimation colours_;
    IslandPictures pictures_;
};

}  // namespace quillon
