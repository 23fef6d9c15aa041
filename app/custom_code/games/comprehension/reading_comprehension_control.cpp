/*
 * Runs a reading exercise: a passage against the clock, then its questions one at a time, then the
 * result. loadPassage fetches a passage and hands it to rules_, which holds phase, answers and
 * time left; presses and ticks change rules_, and refresh brings the widgets in line with it.
 * submit closes the exercise and branches to finishSolo or finishRoom. Without a round controller
 * the constructor starts the first load, with one onRoundStart does. Code that resumes after a
 * wait checks again whether the control is still there or on screen.
 */
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"

#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/comprehension/passage_sheet.h"
#include "app/custom_code/games/comprehension/reading_comprehension_repository.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/progress_clock.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quillon {

using Json = nlohmann::ordered_json;
namespace RC = ReadingComprehension;

namespace {

constexpr int kTickMs = 1000;
constexpr int kBannerMs = 2000;
constexpr int kDailyNoticeMs = 2000;
constexpr int kDailyCloseMs = 500;
constexpr int kPassageDays = 10;  // the lead's round names its day of the month modulo this
constexpr int kBannerTop = 60;
// Both the height of the strip each page opens under its top row and the greatest height of the
// banner, so the banner can't outgrow the space made for it.
constexpr int kBannerRoom = 40;

const char* const kBlue = "#1E88E5";

// One answer's card: its letter in a circle and its text; a press chooses it.
class ChoiceCard : public QFrame {
public:
    ChoiceCard(const QString& letter, const QString& text, std::function<void()> onPress, QWidget* parent)
        : QFrame(parent), onPress_(std::move(onPress)) {
        setObjectName(QStringLiteral("choiceCard"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        letter_ = new QLabel(letter, this);
        letter_->setObjectName(QStringLiteral("choiceLetter"));
        letter_->setFixedSize(34, 34);
        letter_->setAlignment(Qt::AlignCenter);
        text_ = new QLabel(text, this);
        text_->setObjectName(QStringLiteral("choiceText"));
        // Choices are shown literally; a text with angle brackets isn't taken for markup.
        text_->setTextFormat(Qt::PlainText);
        text_->setWordWrap(true);
        row->addWidget(letter_, 0, Qt::AlignVCenter);
        row->addWidget(text_, 1);
        setMinimumHeight(54);
    }
    // Restyles the card in place, so choosing another answer needs no new widgets. The selectors
    // go by object name, which keeps the card's border and background off the two labels inside
    // it.
    void setLook(bool chosen, bool dark) {
        const QString card = dark ? QStringLiteral("#37474F") : QStringLiteral("white");
        const QString ink = dark ? QStringLiteral("#ECEFF1") : QStringLiteral("#263238");
        setStyleSheet(
            QStringLiteral("QFrame#choiceCard { background: %1; border: %2px solid %3; border-radius: 14px; }"
                           "QLabel#choiceText { color: %4; font-size: 17px; background: transparent; border: none; }"
                           "QLabel#choiceLetter { background: %5; color: %6; border-radius: 17px; font-size: 16px;"
                           " font-weight: bold; border: none; }")
                .arg(chosen ? (dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#E3F2FD")) : card)
                .arg(chosen ? 2 : 1)
                .arg(chosen ? QString::fromLatin1(kBlue) : (dark ? QStringLiteral("#546E7A") : QStringLiteral("#CFD8DC")))
                .arg(ink)
                .arg(chosen ? QString::fromLatin1(kBlue) : (dark ? QStringLiteral("#546E7A") : QStringLiteral("#ECEFF1")))
                .arg(chosen ? QStringLiteral("white") : ink));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and just when the pointer is still over the card, so a press can be
        // taken back by sliding off. The callback leads to refreshChoices, which must not delete
        // this card while its handler is running; it keeps the cards as long as the question is
        // the same.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPress_) onPress_();
    }
    // Accepted so that the press stays with the card instead of passing on to the widgets around
    // it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> onPress_;
    QLabel* letter_ = nullptr;
    QLabel* text_ = nullptr;
};

// The disabled colours are the same for all buttons styled here, whatever background and ink are
// passed.
QString buttonStyle(const QString& background, const QString& ink, int radius = 14) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                          " font-size: 17px; font-weight: bold; padding: 10px 18px; }"
                          "QPushButton:disabled { background: #B0BEC5; color: #ECEFF1; }")
        .arg(background, ink)
        .arg(radius);
}

}  // namespace

// ---------------------------------------------------------------- creation

ReadingComprehensionControl::ReadingComprehensionControl(Args args, const GameContext& game, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), game_(game), steps_(game_.delays, this), playedGrade_(args_.gradeLevel) {
    setObjectName(QStringLiteral("ReadingComprehensionControl"));
    // An invalid size leaves the geometry to the parent, as in a room, where no size is passed.
    if (args_.size.isValid()) resize(args_.size);

    spinner_ = new TurningCircleIndicator(QColor(QString::fromLatin1(kBlue)), 44, 1200, 4, this);
    pages_ = new QStackedWidget(this);
    // Both pages, the spinner and the banner have to exist before the refresh at the end of the
    // constructor, which touches them all.
    buildReadingPage();
    buildQuestionsPage();
    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("roomBanner"));
    banner_->setTextFormat(Qt::PlainText);
    banner_->setAlignment(Qt::AlignCenter);
    // The banner lies on top of the pages, so presses on it go through to what is underneath.
    banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    banner_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 16px;"
                                          " padding: 8px 18px; font-size: 16px; font-weight: bold; }")
                               .arg(QString::fromLatin1(kBlue)));
    banner_->hide();

    // In a room nothing is loaded yet: the passage comes with the first onRoundStart, and the end
    // of the round is set by the rule below. Solo, the control guards its own leaving and loads at
    // once.
    if (RoundController* rounds = args_.roundController) {
        // A lead without a nickname isn't playing; finishRoom then shows the result on this device
        // and sends nothing.
        watching_ = rounds->isLead() && !args_.nickname;
        RoomRoundHookup::Handlers h;
        h.generateRound = [this](qint64) { return buildRoundPayload(); };
        h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
        h.roundStop = [this] { onRoundStop(); };
        h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
        room_ = std::make_unique<RoomRoundHookup>(this, rounds, args_.nickname, std::move(h));
        // Pupils read at their own pace: the round waits for the last one,
        // or for the clock's total and a little grace on the lead's device.
        room_->setRoundEndRule(RoundEndRule::allReported(
            false, std::chrono::seconds(RC::timerTotalSeconds(args_.gradeLevel) + kRoundGraceSeconds)));
    } else {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        loadPassage(args_.gradeLevel, std::nullopt);
    }
    refresh();
}

ReadingComprehensionControl::~ReadingComprehensionControl() {
    // The delayed steps and the room handlers capture this, so both are ended while the other
    // members are still alive.
    steps_.cancelAll();
    room_.reset();
}

QString ReadingComprehensionControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool ReadingComprehensionControl::onScreen() const { return isGameOnScreen(this); }

bool ReadingComprehensionControl::dark() const { return LoomworkTheme::isDarkAt(this); }

int ReadingComprehensionControl::dayOfMonth() const {
    // The context's calendar goes before the system clock, so whoever supplies one decides the
    // day. The result runs from 1 to 31.
    return game_.calendar ? game_.calendar->now().date().day() : QDate::currentDate().day();
}

ReadingPassageSource& ReadingComprehensionControl::passages() const {
    // A source given in the context replaces the shared repository, for fetching as well as for
    // the isConfigured test in refresh.
    return game_.readingPassages ? *game_.readingPassages : ReadingComprehensionRepository::instance();
}

// isHidden looks at the label's own flag, so the answer also holds while the questions page is in
// front or the control isn't shown yet.
bool ReadingComprehensionControl::showsNotSetUp() const { return notSetUp_ && !notSetUp_->isHidden(); }

// The formatter takes milliseconds: 95 seconds left are passed as 95000.
QString ReadingComprehensionControl::clockText() const { return gameTimeText(qint64(rules_.secondsLeft()) * 1000); }

// There is no separate running flag: the clock counts as running while its next tick is pending.
bool ReadingComprehensionControl::clockRunning() const { return steps_.isPending(tick_); }

QList<QWidget*> ReadingComprehensionControl::choiceCards() const { return choiceCards_; }

PassageSheet* ReadingComprehensionControl::passageSheet() const { return sheet_; }

// ---------------------------------------------------------------- the screen

QToolButton* ReadingComprehensionControl::makeBack(QWidget* parent) {
    auto* back = new QToolButton(parent);
    back->setObjectName(QStringLiteral("backArrow"));
    back->setText(QStringLiteral("←"));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { confirmExit(); });
    return back;
}

QWidget* ReadingComprehensionControl::makeBannerRoom(QWidget* parent) {
    // While the room's banner shows, the text below the top row moves down
    // under it, so the banner hides nothing.
    auto* room = new QWidget(parent);
    room->setFixedHeight(kBannerRoom);
    // A hidden widget takes no room in the layout, so the text below moves up again once refresh
    // hides the strip.
    room->hide();
    bannerRooms_ << room;
    return room;
}

QLabel* ReadingComprehensionControl::makeClock(QWidget* parent) {
    auto* clock = new QLabel(parent);
    clock->setObjectName(QStringLiteral("clock"));
    clock->setAlignment(Qt::AlignCenter);
    clock->setMinimumWidth(84);
    return clock;
}

void ReadingComprehensionControl::buildReadingPage() {
    // The widgets start without texts or colours; refresh fills them in, which lets language and
    // theme change without building the page again.
    readingPage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(readingPage_);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    readingBack_ = makeBack(readingPage_);
    readingSpacer_ = new QWidget(readingPage_);
    // As large as the back arrow. refresh shows one of the two, so the title keeps its place in a
    // room and solo.
    readingSpacer_->setFixedSize(40, 40);
    title_ = new QLabel(readingPage_);
    title_->setObjectName(QStringLiteral("passageTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    readingClock_ = makeClock(readingPage_);
    top->addWidget(readingBack_);
    top->addWidget(readingSpacer_);
    top->addWidget(title_, 1);
    top->addWidget(readingClock_);
    column->addLayout(top);
    column->addWidget(makeBannerRoom(readingPage_));

    auto* scroll = new QScrollArea(readingPage_);
    scroll->setObjectName(QStringLiteral("passageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the scroll area and its content widget, so the gradient from paintEvent shows around
    // the card; the card gets its own background from refresh.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    passageCard_ = new QFrame;
    passageCard_->setObjectName(QStringLiteral("passageCard"));
    auto* cardColumn = new QVBoxLayout(passageCard_);
    cardColumn->setContentsMargins(20, 18, 20, 18);
    passageText_ = new QLabel(passageCard_);
    passageText_->setObjectName(QStringLiteral("passageText"));
    passageText_->setTextFormat(Qt::PlainText);
    passageText_->setWordWrap(true);
    passageText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cardColumn->addWidget(passageText_);
    // Takes up the spare height, so a short passage stands at the top of the card.
    cardColumn->addStretch(1);
    scroll->setWidget(passageCard_);
    column->addWidget(scroll, 1);

    notSetUp_ = new QLabel(readingPage_);
    notSetUp_->setObjectName(QStringLiteral("notSetUpLine"));
    notSetUp_->setTextFormat(Qt::PlainText);
    notSetUp_->setAlignment(Qt::AlignCenter);
    notSetUp_->setWordWrap(true);
    column->addWidget(notSetUp_);

    ready_ = new QPushButton(readingPage_);
    ready_->setObjectName(QStringLiteral("readyButton"));
    ready_->setCursor(Qt::PointingHandCursor);
    ready_->setMinimumHeight(52);
    connect(ready_, &QPushButton::clicked, this, [this] { readyForQuestions(); });
    column->addWidget(ready_);
    pages_->addWidget(readingPage_);
}

void ReadingComprehensionControl::buildQuestionsPage() {
    questionsPage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(questionsPage_);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    questionsBack_ = makeBack(questionsPage_);
    // Solo, the page's own back arrow stands here.
    questionsSpacer_ = new QWidget(questionsPage_);
    questionsSpacer_->setFixedSize(40, 40);
    questionsClock_ = makeClock(questionsPage_);
    top->addWidget(questionsBack_);
    top->addWidget(questionsSpacer_);
    top->addWidget(questionsClock_);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(6);
    // One bar for each question; refresh colours them up to the current one.
    for (int i = 0; i < RC::kQuestions; ++i) {
        auto* bar = new QFrame(questionsPage_);
        bar->setFixedHeight(8);
        bar->setMinimumWidth(16);
        bars_ << bar;
        bars->addWidget(bar, 1);
    }
    top->addLayout(bars, 1);
    reread_ = new QPushButton(questionsPage_);
    reread_->setObjectName(QStringLiteral("rereadChip"));
    reread_->setCursor(Qt::PointingHandCursor);
    connect(reread_, &QPushButton::clicked, this, [this] { showPassageSheet(); });
    top->addWidget(reread_);
    column->addLayout(top);
    column->addWidget(makeBannerRoom(questionsPage_));

    questionCard_ = new QFrame(questionsPage_);
    questionCard_->setObjectName(QStringLiteral("questionCard"));
    auto* cardColumn = new QVBoxLayout(questionCard_);
    cardColumn->setContentsMargins(20, 16, 20, 16);
    questionText_ = new QLabel(questionCard_);
    questionText_->setObjectName(QStringLiteral("questionText"));
    questionText_->setTextFormat(Qt::PlainText);
    questionText_->setWordWrap(true);
    cardColumn->addWidget(questionText_);
    column->addWidget(questionCard_);

    choicesScroll_ = new QScrollArea(questionsPage_);
    choicesScroll_->setWidgetResizable(true);
    choicesScroll_->setFrameShape(QFrame::NoFrame);
    choicesScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    choicesScroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    choicesBox_ = new QWidget;
    choicesColumn_ = new QVBoxLayout(choicesBox_);
    choicesColumn_->setContentsMargins(0, 0, 0, 0);
    choicesColumn_->setSpacing(10);
    // This stretch stays last, since refreshChoices inserts the cards at their own index in front
    // of it. It holds a short list of choices at the top.
    choicesColumn_->addStretch(1);
    choicesScroll_->setWidget(choicesBox_);
    column->addWidget(choicesScroll_, 1);

    auto* bottom = new QHBoxLayout;
    previous_ = new QPushButton(questionsPage_);
    previous_->setObjectName(QStringLiteral("previousButton"));
    previous_->setCursor(Qt::PointingHandCursor);
    previous_->setMinimumHeight(48);
    next_ = new QPushButton(questionsPage_);
    next_->setObjectName(QStringLiteral("nextButton"));
    next_->setCursor(Qt::PointingHandCursor);
    next_->setMinimumHeight(48);
    connect(previous_, &QPushButton::clicked, this, [this] { previousQuestion(); });
    connect(next_, &QPushButton::clicked, this, [this] { nextQuestion(); });
    bottom->addWidget(previous_);
    bottom->addStretch(1);
    bottom->addWidget(next_);
    column->addLayout(bottom);
    pages_->addWidget(questionsPage_);
}

void ReadingComprehensionControl::refreshChoices() {
    // The key names the question whose cards are on show, with -1 for no passage. The cards are
    // rebuilt when it differs from choicesShownFor_. Callers that replace or restart the passage
    // set that field to -2, which no key equals, because question 0 of a new passage would
    // otherwise keep the old passage's cards.
    const int key = rules_.hasPassage() ? rules_.currentQuestion() : -1;
    if (key != choicesShownFor_) {
        // Deleting a card also takes it out of the layout. The plain pointers in the list are
        // dangling from here until it is cleared.
        for (QWidget* card : choiceCards_) delete card;
        choiceCards_.clear();
        choicesShownFor_ = key;
        if (key >= 0) {
            const QStringList& choices = rules_.question().choices;
            for (int i = 0; i < choices.size(); ++i) {
                // Index 0 gives A and 2 gives C; from index 26 on the letters are used up and the
                // number stands instead, starting with 27.
                const QString letter = i < 26 ? QString(QChar(u'A' + i)) : QString::number(i + 1);
                auto* card = new ChoiceCard(letter, choices.at(i), [this, i] { chooseAnswer(i); }, choicesBox_);
                // Inserted at i rather than appended, which would put the card after the stretch.
                choicesColumn_->insertWidget(i, card);
                choiceCards_ << card;
            }
        }
    }
    // An unanswered question gives -1, which matches no card, so none is highlighted. The look is
    // set on each refresh, also when the cards were kept, since the choice or the theme may have
    // changed.
    const int chosen = key >= 0 ? rules_.answers().at(std::size_t(key)).value_or(-1) : -1;
    for (int i = 0; i < choiceCards_.size(); ++i) static_cast<ChoiceCard*>(choiceCards_.at(i))->setLook(chosen == i, dark());
}

void ReadingComprehensionControl::refresh() {
    // Derives the whole view from rules_, isLoading_, statusBanner_ and the theme. Code that
    // changes one of these has to call refresh afterwards, as nothing else brings the widgets up
    // to date. It also runs on each counted tick, so work added here is repeated every second.
    const bool isDark = dark();
    const QString ink = isDark ? QStringLiteral("#ECEFF1") : QStringLiteral("#263238");
    const QString card = isDark ? QStringLiteral("#263238") : QStringLiteral("white");
    spinner_->setVisible(isLoading_);
    pages_->setVisible(!isLoading_);
    for (QToolButton* back : {readingBack_, questionsBack_}) {
        // In a room the control shows its own arrow; solo, the spacer of the same size is shown in
        // its place.
        back->setVisible(inRoom());
        back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; font-size: 22px;"
                                           " color: %1; background: rgba(127,127,127,40); }")
                                .arg(ink));
    }
    readingSpacer_->setVisible(!inRoom());
    questionsSpacer_->setVisible(!inRoom());

    const QString clock = clockText();
    // Blue down to 60 seconds left, red from 59.
    const QString clockColour = rules_.secondsLeft() >= 60 ? QString::fromLatin1(kBlue) : QStringLiteral("#E53935");
    for (QLabel* l : {readingClock_, questionsClock_}) {
        l->setText(QStringLiteral("⏱ ") + clock);
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 18px; font-weight: bold; background: %2;"
                                        " border-radius: 14px; padding: 4px 10px; }")
                             .arg(clockColour, card));
    }

    const ReadingPassage& passage = rules_.passage();
    title_->setText(passage.title);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: bold;").arg(ink));
    passageText_->setText(passage.text);
    passageText_->setStyleSheet(QStringLiteral("color: %1; font-size: 19px; background: transparent;").arg(ink));
    passageCard_->setStyleSheet(
        QStringLiteral("QFrame#passageCard { background: %1; border-radius: 18px; }").arg(card));
    notSetUp_->setText(text(u"The content server for more passages is not set up.", u"未设置内容服务器，暂无更多文章。"));
    notSetUp_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;")
                                 .arg(isDark ? QStringLiteral("#90A4AE") : QStringLiteral("#78909C")));
    // Depends on the source's setup and not on the passage, so the line can stand below a passage
    // that is shown normally.
    notSetUp_->setVisible(!passages().isConfigured());
    ready_->setText(text(u"I'm Ready for Questions", u"我准备好回答问题"));
    ready_->setStyleSheet(buttonStyle(QString::fromLatin1(kBlue), QStringLiteral("white")));

    // With the second question open, currentQuestion() is 1, so bars 0 and 1 are green and the
    // rest grey.
    for (int i = 0; i < bars_.size(); ++i)
        bars_.at(i)->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 4px; }")
                                       .arg(i <= rules_.currentQuestion() ? QStringLiteral("#43A047")
                                                                          : QStringLiteral("#B0BEC5")));
    reread_->setText(QStringLiteral("📖 ") + text(u"Re-read", u"查看原文"));
    reread_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2;"
                                          " border-radius: 16px; font-size: 15px; padding: 6px 12px; }")
                               .arg(card, QString::fromLatin1(kBlue)));
    // Before the first passage there is no question to ask rules_ for, so the text is left alone.
    // The shown number is one above the zero-based index.
    if (rules_.hasPassage())
        questionText_->setText(QStringLiteral("%1. %2").arg(rules_.currentQuestion() + 1).arg(rules_.question().question));
    questionText_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(ink));
    questionCard_->setStyleSheet(
        QStringLiteral("QFrame#questionCard { background: %1; border-radius: 18px; }").arg(card));
    refreshChoices();

    previous_->setText(text(u"Previous", u"上一题"));
    previous_->setVisible(rules_.currentQuestion() > 0);
    previous_->setStyleSheet(buttonStyle(card, QString::fromLatin1(kBlue)));
    next_->setText(rules_.onLastQuestion() ? text(u"Submit", u"提交") : text(u"Next", u"下一题"));
    // Disabling the button is just the visible half; nextQuestion makes the same test itself
    // before it moves on.
    next_->setEnabled(rules_.hasPassage() && rules_.canGoNext());
    next_->setStyleSheet(buttonStyle(rules_.onLastQuestion() ? QStringLiteral("#43A047") : QString::fromLatin1(kBlue),
                                     QStringLiteral("white")));
    // The page on show follows from the phase alone, so showQuestions on rules_ and a refresh are
    // enough to turn it.
    pages_->setCurrentWidget(rules_.readingPhase() ? readingPage_ : questionsPage_);

    banner_->setText(statusBanner_);
    // Solo, a banner text would stay unseen, as the banner belongs to the room.
    const bool bannerShown = inRoom() && !statusBanner_.isEmpty();
    banner_->setVisible(bannerShown);
    for (QWidget* room : bannerRooms_) room->setVisible(bannerShown);
    // Must come after the text and the visibility are set: placeBanner measures the text and skips
    // a hidden banner.
    placeBanner();
    update();
}

void ReadingComprehensionControl::placeBanner() {
    // The pages and the spinner have no layout around them, so this method sizes them too, on each
    // resize and refresh. That is why it does so before it turns to the banner.
    pages_->setGeometry(rect());
    const QSize hint = spinner_->sizeHint();
    // Centred by its size hint: in a control 400 wide, a hint 44 wide starts at x = 178.
    spinner_->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
    // isVisible is also false while the control itself isn't shown; the refresh in showEvent
    // places the banner then.
    if (!banner_->isVisible()) return;
    banner_->adjustSize();
    // Leaves 16 pixels free on both sides: a control 300 wide allows at most 268. The inner max
    // keeps the width from going negative in a control narrower than 32.
    const int w = std::min(banner_->width(), std::max(0, width() - 32));
    banner_->setGeometry((width() - w) / 2, kBannerTop, w, std::min(banner_->height(), kBannerRoom));
    banner_->raise();
}

void ReadingComprehensionControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    if (dark()) {
        sky.setColorAt(0, QColor(28, 37, 48));
        sky.setColorAt(1, QColor(18, 26, 34));
    } else {
        sky.setColorAt(0, QColor(227, 242, 253));
        sky.setColorAt(1, QColor(232, 245, 233));
    }
    p.fillRect(rect(), sky);
}

void ReadingComprehensionControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBanner();
}

void ReadingComprehensionControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up on what couldn't be settled while the control was hidden, above all the banner's
    // place.
    refresh();
}

// ---------------------------------------------------------------- a passage

QCoro::Task<void> ReadingComprehensionControl::loadPassage(int grade, std::optional<int> passageIndex) {
    // The control can be deleted during the download, so self has to be tested before any member
    // is used after the wait.
    const QPointer<ReadingComprehensionControl> self(this);
    // Numbers this load. If load 1 is still waiting when a new round starts load 2, load 1 finds
    // loads_ at 2 when it resumes and gives up, whichever download arrives first.
    const int load = ++loads_;
    QCoro::Task<QList<ReadingPassageData>> fetching = passages().fetchPassages();
    const QList<ReadingPassageData> downloaded = co_await std::move(fetching);
    // Gone, or a later start has taken over: this passage is not shown.
    if (!self || load != loads_) co_return;
    // Nothing is begun for a game that is off the screen: rules_, isLoading_ and the clock stay as
    // they are.
    if (!onScreen()) co_return;
    const QList<ReadingPassage> candidates = RC::pickPassagesForGrade(downloaded, grade);
    // Kept because a room can name another grade than args_. A restart of the shown passage needs
    // the total time of the grade it was loaded for.
    playedGrade_ = grade;
    // A round's payload names the index; without one the day of the month is used, so a solo
    // passage goes by the date.
    rules_.begin(RC::passageAt(candidates, passageIndex.value_or(dayOfMonth())), RC::timerTotalSeconds(grade));
    isLoading_ = false;
    // The new passage also opens at a question index the cards may already stand for, so a rebuild
    // is forced.
    choicesShownFor_ = -2;
    refresh();
    // Started last, so the download takes nothing off the pupil's time.
    startClock();
}

void ReadingComprehensionControl::startClock() {
    // Cancelling first keeps a single tick pending; two chains would count the time down twice as
    // fast.
    steps_.cancel(tick_);
    tick_ = steps_.after(kTickMs, [this] { onTick(); });
}

void ReadingComprehensionControl::stopClock() {
    steps_.cancel(tick_);
    // 0 stands for no pending step, so a later cancel or clockRunning doesn't go by an old id.
    tick_ = 0;
}

void ReadingComprehensionControl::onTick() {
    // This step has fired, so its id is dropped before anything below can schedule another or stop
    // the clock.
    tick_ = 0;
    if (!onScreen()) return;
    // rules_ counts the second and says what follows. The timer is single-shot: a counted tick
    // schedules the next one here, and the other outcomes don't.
    switch (rules_.tick()) {
    case ReadingComprehensionRules::Tick::counted:
        tick_ = steps_.after(kTickMs, [this] { onTick(); });
        refresh();
        return;
    case ReadingComprehensionRules::Tick::openQuestions:
        rules_.showQuestions();
        refresh();
        return;
    // Time is up during the questions: the answers given so far go the same way as with the Submit
    // button.
    case ReadingComprehensionRules::Tick::submitNow: submit(); return;
    case ReadingComprehensionRules::Tick::none: return;
    }
}

// ---------------------------------------------------------------- answering

void ReadingComprehensionControl::readyForQuestions() {
    // Does nothing while loading or once the questions are open, so a second press can't disturb
    // the phase.
    if (isLoading_ || !rules_.readingPhase()) return;
    rules_.showQuestions();
    refresh();
}

void ReadingComprehensionControl::chooseAnswer(int choice) {
    // rules_ decides whether the choice counts; a refused one changes nothing and needs no
    // refresh.
    if (isLoading_ || !rules_.choose(choice)) return;
    refresh();
}

void ReadingComprehensionControl::nextQuestion() {
    // Tests the conditions itself, so a call that doesn't come from the button can't skip a
    // question either. On the last question the same call submits.
    if (isLoading_ || rules_.readingPhase() || !rules_.canGoNext()) return;
    if (rules_.onLastQuestion()) {
        submit();
        return;
    }
    rules_.next();
    refresh();
}

void ReadingComprehensionControl::previousQuestion() {
    // On the first question rules_.previous() refuses, and the view stays as it is.
    if (isLoading_ || !rules_.previous()) return;
    refresh();
}

PassageSheet* ReadingComprehensionControl::showPassageSheet() {
    // One sheet at a time: a second call gives back the open one. While loading the result can be
    // null, so callers have to test it.
    if (isLoading_ || sheet_) return sheet_;
    sheet_ = new PassageSheet(this, rules_.passage().title, rules_.passage().text,
                              text(u"Back to Questions", u"返回问题"), dark());
    return sheet_;
}

void ReadingComprehensionControl::submit() {
    // The button and the clock both end here. Without a passage there is nothing to count.
    if (isLoading_ || !rules_.hasPassage()) return;
    // A passage is submitted once: in a room once a round, solo once a reading.
    if (submitted_) return;
    // Set before the result is handled, so a tick or press that arrives meanwhile finds the work
    // done. playAgain and onRoundStart clear it for the next reading.
    submitted_ = true;
    const int correct = rules_.correctCount();
    // Stopped for both branches; otherwise the clock would run on behind the completion dialog or
    // the room's banner.
    stopClock();
    if (room_) {
        finishRoom(correct);
        return;
    }
    finishSolo(correct);
}

QCoro::Task<void> ReadingComprehensionControl::finishSolo(int correct) {
    const QPointer<ReadingComprehensionControl> self(this);
    GameProgressService* progress = game_.progress;
    // Recorded before the first test for the screen, so a finished reading counts even if the
    // pupil has already gone. Progress may be absent from the context, and the game then runs
    // without records.
    if (progress) progress->recordDailyQuizCompleted();
    // A daily task is recorded a second time as the learning task, and ends with a short notice
    // instead of the dialog with its offer to read again.
    if (args_.isDailyTask) {
        if (progress) progress->recordDailyLearningTaskDone();
        if (!onScreen()) co_return;
        // The notice needs the context's delays for its own timing; without them it is left out,
        // while the closing step is scheduled all the same.
        if (game_.delays)
            FloatingNotice::show(this, QStringLiteral("🎯 ") + text(u"Task complete! ✅", u"任务完成！✅"),
                                 kDailyNoticeMs, *game_.delays);
        // The caller is told after half a second, so the notice has come up before the game
        // closes. The step is cancelled if the control is destroyed first.
        steps_.after(kDailyCloseMs, [this] {
            if (onScreen() && args_.onComplete) args_.onComplete();
        });
        co_return;
    }
    if (!onScreen()) co_return;
    const int stars = RC::starsFor(correct);
    QList<CompletionStatStruct> rows;
    // Two right answers read as 2/3 in this row.
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("check"),
                                      .label = text(u"Correct", u"正确"),
                                      .value = QStringLiteral("%1/3").arg(correct)}));
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("percent"),
                                      .label = text(u"Accuracy", u"准确率"),
                                      .value = QStringLiteral("%1%").arg(RC::accuracyFor(correct))}));
    rows.append(CompletionStatStruct({.iconName = QStringLiteral("star"),
                                      .label = text(u"Stars", u"星级"),
                                      .value = QStringLiteral("⭐").repeated(stars)}));
    // The game's stars; it awards no XP or coins.
    CompletionOptions options = rewardedCompletion(stars, std::nullopt);
    QString title = text(u"Reading Complete!", u"阅读完成！");
    QString subtitle = text(u"Well done!", u"做得好！");
    QString again = text(u"Read Again", u"再读一次");
    // Shared between this coroutine and the dialog's action, which sets it. That tells a pupil who
    // reads again from one who is done once the wait below is over.
    auto readAgain = std::make_shared<bool>(false);
    CompletionAction playAgain = [self, readAgain]() -> QCoro::Task<void> {
        *readAgain = true;
        // The action can run after the control has gone, so it goes through the guarded pointer
        // instead of this.
        if (self) self->playAgain();
        co_return;
    };
    // A copy in the coroutine's own frame: it stays valid during the wait even when the control,
    // and game_ with it, is deleted.
    const GameContext game = game_;
    co_await showGameCompletionDialog(game, this, std::move(title), std::move(subtitle), std::move(rows),
                                      std::move(playAgain), std::move(again), std::move(options));
    // A pupil who reads again stays; otherwise the caller closes the game.
    if (!self || *readAgain) co_return;
    if (self->args_.onComplete) self->args_.onComplete();
}

void ReadingComprehensionControl::playAgain() {
    submitted_ = false;
    // An open sheet holds the text of the passage just finished, so it is closed before a new one
    // comes.
    if (sheet_) sheet_->finish(0);
    // The passage shown stays until the new one has come.
    rules_.begin(rules_.passage(), RC::timerTotalSeconds(playedGrade_));
    // The restart goes back to the same passage, possibly to the same question index, and the old
    // cards would keep their look without this.
    choicesShownFor_ = -2;
    refresh();
    // The clock isn't started here; loadPassage starts it when the new passage has arrived, so the
    // old one can be looked at without losing time.
    loadPassage(args_.gradeLevel, std::nullopt);
}

void ReadingComprehensionControl::finishRoom(int correct) {
    if (roundStopped_ || watching_) {
        // The round is over (or this lead only watches): the result is shown here, nothing is sent.
        setBanner(text(u"Your answers: %1/3 correct", u"你的答案：答对 %1/3").arg(correct));
        return;
    }
    // The score and the progress message go out before the completion report. The round's end rule
    // waits for that report, so once it ends the round the score has already been sent.
    room_->reportScore(correct);
    // The other devices read this action and payload in onOthersProgress and show the finished
    // banner from them.
    room_->broadcastProgress(QString::fromLatin1(RC::kSubmittedAction),
                             RC::submittedPayload(correct, rules_.elapsedSeconds()));
    // Two or three right answers report true, none or one false.
    room_->reportRoundComplete(correct >= 2);
    setBanner(text(u"Submitted. Waiting for room result…", u"已提交，等待房间结算…"));
}

// ---------------------------------------------------------------- room

Json ReadingComprehensionControl::buildRoundPayload() const {
    // On the 27th the index is 7 and on the 30th it is 0. Grade and index travel in the payload,
    // so all devices use the lead's choice even where their own date differs.
    return RC::roundPayload(args_.gradeLevel, dayOfMonth() % kPassageDays);
}

void ReadingComprehensionControl::onRoundStart(const RoundStartEvent& event) {
    if (!onScreen()) return;
    // Both flags belong to the round just past; a leftover one would block the new submission or
    // keep its result from being sent.
    submitted_ = false;
    roundStopped_ = false;
    if (sheet_) sheet_->finish(0);
    const RC::RoundChoice choice = RC::readRound(event.payload);
    // Stops the last round's clock, which would otherwise tick on, and could submit, while the new
    // passage is being fetched.
    stopClock();
    // Before the first passage has come there is nothing to restart and the spinner stays. Later,
    // the restart clears the old answers, so none can be submitted for the new round.
    if (!isLoading_) {
        // The passage shown stays until this round's has come.
        rules_.begin(rules_.passage(), RC::timerTotalSeconds(playedGrade_));
        choicesShownFor_ = -2;
    }
    refresh();
    // A payload without a grade falls back to the control's own, and one without an index to the
    // day of the month inside loadPassage.
    loadPassage(choice.gradeLevel.value_or(args_.gradeLevel), choice.passageIndex);
}

void ReadingComprehensionControl::onRoundStop() {
    if (!onScreen()) return;
    // Answers and page stay as they are. A pupil can still finish and submit, and finishRoom then
    // shows the result on this device without sending it.
    roundStopped_ = true;
    stopClock();
    refresh();
}

void ReadingComprehensionControl::onOthersProgress(const ProgressEvent& event) {
    if (!onScreen()) return;
    // The player's own message can come back too; it would replace the waiting line with news of
    // oneself.
    if (args_.nickname && event.from == *args_.nickname) return;
    if (event.action != QLatin1String(RC::kSubmittedAction)) return;
    const std::optional<RC::Submitted> done = RC::readSubmitted(event.payload);
    // A payload that can't be read is dropped, and the banner in place stays.
    if (!done) return;
    setBanner(RC::finishedBanner(event.from, done->correctCount));
    // Starts the two seconds afresh for each message: with one at 0 s and the next at 1.5 s, the
    // banner goes at 3.5 s. Without the cancel, the first step would clear the second message
    // after half a second.
    steps_.cancel(bannerStep_);
    bannerStep_ = steps_.after(kBannerMs, [this] {
        bannerStep_ = 0;
        if (!onScreen()) return;
        setBanner(QString());
    });
}

void ReadingComprehensionControl::setBanner(const QString& banner) {
    // An empty text hides the banner. Going through refresh also opens or closes the strips on
    // both pages.
    statusBanner_ = banner;
    refresh();
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> ReadingComprehensionControl::confirmLeave() {
    const QPointer<ReadingComprehensionControl> self(this);
    // While loading there is no reading to lose, so the pupil may leave without being asked.
    if (isLoading_) co_return true;
    const GameExitTexts texts = GameExitTexts::forGame(QStringLiteral("reading_comprehension"));
    QCoro::Task<bool> asking = askGameExit(this, texts);
    const bool leave = co_await std::move(asking);
    // If the control was deleted while the question stood open, the answer is false, even if the
    // pupil agreed to leave.
    co_return leave && self;
}

QCoro::Task<void> ReadingComprehensionControl::confirmExit() {
    // Taken before the wait, as loading can finish while the exit is under way. The back arrows
    // start this method; the check it passes on is the one the solo leave check uses too.
    const bool quiet = isLoading_;
    QCoro::Task<void> leaving = exitGameControl(this, inRoom(), quiet, [this] { return confirmLeave(); });
    co_await std::move(leaving);
}

}  // namespace quillon

#include "moc_reading_comprehension_control.cpp"
