#pragma once
// The painted parts both quiz screens are made of: the colours of the page
// in the light and dark theme, the countdown's pop-in and bar (moved by the
// frame clock), the ranking rows, the podium, the pupils' bars of the
// answer distribution, a player's avatar, the buttons and the ending's
// question. Every nickname is drawn as plain text; a list of many players
// is one painted widget, so a state push only repaints it.

#include "app/custom_code/actions/classroom_game/classroom_game_records.h"
#include "app/custom_code/games/frame/frame_animation.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPainter;

namespace quillon {

class AccessoryImageSource;
class FrameClock;

inline constexpr QRgb kQuizBlue = 0xFF4A90E2;
inline constexpr QRgb kQuizDeepBlue = 0xFF1565C0;
inline constexpr QRgb kQuizGreen = 0xFF2E9E4F;
inline constexpr QRgb kQuizRed = 0xFFE53935;
inline constexpr QRgb kQuizOrange = 0xFFF57C00;
inline constexpr QRgb kQuizPurple = 0xFF7B1FA2;
inline constexpr QRgb kQuizPink = 0xFFE91E63;

// The page's colours at a widget: its theme decides light or dark.
struct QuizLook {
    bool dark = false;
    QColor page, card, ink, dim, line, chip;
    static QuizLook at(const QWidget* context);
};

// A colour as a style sheet writes it, alpha included.
QString quizCss(const QColor& colour);
// A label of plain text (never rich), centred and wrapping.
QLabel* quizLabel(const QString& text, int pixelSize, bool bold, const QColor& colour, QWidget* parent);
// A picture of emoji (drawn once for each text and size, as colour glyphs are slow to draw at every frame).
QLabel* quizEmoji(const QString& emoji, int pixelSize, QWidget* parent);
// A full-width button in a colour (outlined when `outlined`), with a Material icon before its text.
QPushButton* quizButton(const QString& text, const QString& icon, const QColor& colour, const char* name,
                        QWidget* parent, bool outlined = false);

// A text that pops in from half size with an elastic curve over 300 ms each
// time it changes, on the frame clock (none: it shows at full size at once).
class QuizPopIn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopMs = 300;
    QuizPopIn(FrameClock* clock, int pixelSize, QWidget* parent = nullptr);
    void setText(const QString& text, const QColor& colour);
    QString text() const { return text_; }
    double scale() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameClock* clock_;
    FrameAnimation pop_;
    QString text_;
    QColor colour_;
    int pixelSize_;
};

// The thin countdown bar: filled to seconds / 20, red in the last five
// seconds, moving to each new value over 500 ms on the frame clock.
class QuizCountdownBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoveMs = 500;
    QuizCountdownBar(FrameClock* clock, const QColor& calm, QWidget* parent = nullptr);
    void setSeconds(int seconds);
    double fill() const;
    double target() const { return to_; }
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameAnimation move_;
    double from_ = 0, to_ = 0;
    int seconds_ = 0;
    QColor calm_;
};

// The ranking in the relay's order: the place mark, the nickname, a tick for
// who answered (when asked), and the score + " pts". The own row (by
// nickname) is bold in the accent blue; the first may be tinted amber.
class QuizRankingView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool answeredTicks = false;
        bool firstTinted = false;
        bool ownMarker = false;     // "👤" after the own nickname
        bool framed = false;
        int maxRows = -1;           // -1: all
        QString ownNickname;
    };
    static constexpr int kRowHeight = 34;
    QuizRankingView(const QuizLook& look, Options options, QWidget* parent = nullptr);
    void setEntries(const std::vector<LeaderboardEntry>& entries);
    int rowCount() const { return int(entries_.size()); }
    // The text of each row as drawn: mark, nickname, score.
    QStringList rowTexts() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintRows(QPainter& p);

    QuizLook look_;
    Options options_;
    std::vector<LeaderboardEntry> entries_;
    QPixmap cache_;
};

// The podium of the first three entries: second, first and third place left
// to right on one bottom line, 200 high; each slot its medal, the nickname on
// one line in the place colour, the score in small grey and an 80-wide
// pedestal (120, 90, 70 high) with the place number. A place without an entry
// leaves an empty space 90 wide. The own slot (by nickname, when given) uses
// the accent blue with a dark blue border.
class QuizPodium : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    static constexpr int kPedestalWidth = 80;
    static constexpr int kEmptyWidth = 90;
    static constexpr int kGap = 10;
    struct Slot {
        QRectF box;                 // the whole slot, standing on the bottom line
        QRectF pedestal;
        std::optional<int> entry;   // index into the entries
        int place = 0;
    };
    QuizPodium(const QuizLook& look, QString ownNickname, QWidget* parent = nullptr);
    void setEntries(const std::vector<LeaderboardEntry>& entries);
    std::array<Slot, 3> slotBoxes() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSlots(QPainter& p);

    QuizLook look_;
    QString own_;
    std::vector<LeaderboardEntry> entries_;
    QPixmap cache_;
};

// The pupils' answer distribution: one column per option with its count, a
// bar 28 wide (count / largest × 60, at least 4) and the option's letter; the
// right option green and bold, the others blue, orange, purple, teal.
class QuizDistributionView : public QWidget {
    Q_OBJECT
public:
    QuizDistributionView(const QuizLook& look, QWidget* parent = nullptr);
    void setCounts(const QList<int>& counts, int correctIndex);
    QList<double> barHeights() const;
    QColor barColour(int option) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuizLook look_;
    QList<int> counts_;
    int correct_ = -1;
};

// A player's avatar from its JSON text, read under the record's size bound and
// drawn without its downloaded character; none or unreadable: a round person icon.
class QuizAvatar : public QWidget {
    Q_OBJECT
public:
    QuizAvatar(const std::optional<QString>& avatarJson, QSize size, AccessoryImageSource* images,
               QWidget* parent = nullptr);
    bool showsAvatar() const { return showsAvatar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsAvatar_ = false;
};

// A question over the window: its title, its text, the cancelling button and
// the confirming one in its colour; true only for the confirming one (closing
// it another way is no).
QCoro::Task<bool> askRoomQuestion(QWidget* context, QString title, QString text, QString cancelText,
                                  QString confirmText, QColor colour);
// "End Session?" with "Cancel" and a red "End"; true only for "End".
QCoro::Task<bool> askEndQuizSession(QWidget* context);

}  // namespace quillon
