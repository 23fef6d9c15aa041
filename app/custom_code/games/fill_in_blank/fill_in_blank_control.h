#pragma once
// Fill in the blanks, the daily learning task's cloze exercise: a short
// Chinese paragraph with four blanks; the pupil taps a word among the
// choices and then a blank to put it there (a filled blank tapped with no
// word chosen gives its word back), and submits once every blank is filled.
// Submitting colours each blank right or wrong and completes the day's
// task (the day's quiz and learning task are recorded, "Task complete!"
// floats for 2 s and the callback follows 500 ms later); nothing is scored.
// The back arrow leaves at once and records nothing. No room play, sound
// or clock.
//
// The screen is painted from the rules and the size (layout() gives the
// rectangles); the content scrolls with the wheel when it is taller than
// the space between the header and the button.

#include "app/custom_code/games/fill_in_blank/fill_in_blank_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/loomwork/util/random_source.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace quillon {

class FillInBlankControl : public QWidget {
    Q_OBJECT
public:
    struct Layout {
        QRectF header, back, title, counter;
        QRectF content;  // the scrolling part, in widget coordinates
        QRectF instruction, choicesLabel;
        QList<QRectF> pieceRects;  // one per character of the paragraph, in order
        QList<QRectF> blankRects;
        QList<QRectF> choiceRects;
        QRectF submit;
        double contentHeight = 0;  // unscrolled
        double fontPx = 22;
    };

    // onComplete is required: the exercise ends by calling it.
    FillInBlankControl(QSize size, bool isDailyTask, std::function<void()> onComplete, const GameContext& game,
                       QWidget* parent = nullptr);
    ~FillInBlankControl() override;

    const FillInBlankRules& rules() const { return rules_; }
    bool isLoading() const { return loading_; }
    bool canSubmit() const { return !rules_.submitted() && rules_.allFilled(); }
    Layout layout() const { return layoutFor(size(), scroll_); }
    Layout layoutFor(QSizeF size, double scroll) const;

    void tapChoice(int place);
    void tapBlank(int blank);
    void submit();
    void back();
    void paintScreen(QPainter& p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool onScreen() const;
    void initialize();
    void finish();
    void clampScroll();

    std::function<void()> onComplete_;
    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    FillInBlankRules rules_;
    ControlSteps steps_;
    bool loading_ = true;
    double scroll_ = 0;
};

}  // namespace quillon
