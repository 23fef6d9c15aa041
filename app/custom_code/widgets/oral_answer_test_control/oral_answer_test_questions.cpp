// The exam screen's answer area: the question list (one question at a time
// or all at once), the question cards with their answer fields and voice
// tools, the flip tab strip and the overall assessment face.

#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace oral_exam;

namespace {
using material_palette::kIndigo;

// Makes a wrapped, transparent label. `extra` is put inside the same QLabel rule, so it takes bare
// declarations such as "font-weight:700", without a selector or braces.
QLabel* plainText(const QString& text, const QColor& colour, QWidget* parent, const QString& extra = {}) {
    auto* label = new QLabel(text, parent);
    // Left to itself, QLabel guesses the format and may render text that looks like HTML.
    // Questions, feedback and summaries have to appear exactly as they are written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(u"QLabel{color:%1;background:transparent;%2}"_s.arg(colour.name(), extra));
    return label;
}

// The caller connects the click; only the look and the object name are set here. The size is
// fixed, so the tool row keeps its width when the play icon turns into the stop icon.
QPushButton* framedIcon(const QString& name, const QString& icon, const QColor& colour, const LoomworkTheme& theme,
                        QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(40, 40);
    b->setIcon(MaterialIcons::qicon(icon, colour, 22));
    b->setStyleSheet(u"QPushButton{background:%1;border:1px solid %2;border-radius:10px}"_s.arg(
        theme.secondaryBackground().name(), theme.alternate().name()));
    return b;
}
}  // namespace

// The score bands: 80 and above green, 60 to 79 orange, below 60 red.
static QColor scoreColor(qint64 score) {
    // Tested from the highest band down, so the later tests need no upper bound: 79 fails here and
    // is caught by the next line, 59 falls through to red.
    if (score >= 80) return QColor(0x43, 0xA0, 0x47);
    if (score >= 60) return QColor(0xFB, 0x8C, 0x00);
    return QColor(0xE5, 0x39, 0x35);
}

// Stacks the action bar, the tab strip (once assessed) and then exactly one of three bodies: the
// empty notice, the overall face or the scrolling cards. The returned box has no parent, so the
// caller must put it into a layout or delete it.
QWidget* OralAnswerTestControl::buildQuestionsList(bool allAtOnce) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    const int n = int(flows_->questions().size());
    auto* box = new QWidget;
    box->setObjectName(u"questionsList"_s);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(buildActionBar());
    if (s.phase == VideoPhase::assessed) col->addWidget(buildFlipTabStrip());
    // Must come before the single-card branch: with no questions, the clamp there would get the
    // range 0 to -1, which std::clamp does not allow.
    if (n == 0) {
        auto* empty =
            plainText(t(u"No questions yet"_s, u"暂无题目"_s), theme.secondaryText(), box, u"font-size:15px"_s);
        empty->setObjectName(u"noQuestions"_s);
        empty->setAlignment(Qt::AlignCenter);
        col->addWidget(empty, 1);
        return box;
    }
    // buildOverallFace reads the result without testing it, so the test for its presence belongs
    // here. When the face is asked for but there is no result, the cards are shown instead.
    if (s.phase == VideoPhase::assessed && s.showOverallFace && appState_.videoAssessmentResult()) {
        col->addWidget(buildOverallFace(), 1);
        return box;
    }
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(allAtOnce ? u"allQuestionsView"_s : u"singleQuestionView"_s);
    // The body follows the viewport's width, so long text wraps. That matters because the
    // horizontal bar is switched off and could not reveal anything wider.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    auto* body = new QWidget;
    body->setObjectName(u"questionsBody"_s);
    // The selector names this one widget; a bare "background:transparent" would also apply to the
    // cards and fields inside it.
    body->setStyleSheet(u"QWidget#questionsBody{background:transparent}"_s);
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(2, 2, 2, 2);
    cards->setSpacing(10);
    // With all cards built, the maps of badges and fields get an entry for every question. In the
    // other branch only the shown index gets one, so code that reads the maps has to cope with
    // missing indexes.
    if (allAtOnce) {
        for (int i = 0; i < n; ++i) cards->addWidget(buildQuestionCard(i));
    } else {
        // The stored index may lie outside the list: with 3 questions, 5 shows the last card
        // (index 2) and -1 shows the first.
        cards->addWidget(buildQuestionCard(std::clamp(s.currentQuestionIndex, 0, n - 1)));
    }
    // Takes up the spare height, so a few cards stay at the top at their natural size.
    cards->addStretch(1);
    // Called once the body has its layout, as QScrollArea requires; the scroll area owns the body
    // from here on.
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    return box;
}

// Builds the card for position i and enters its badge, label and fields in the maps used for
// updates in place. The handlers capture i by value, so a card belongs to a position in the list,
// not to a particular question. Once assessed, the fields are read-only, the voice tools are left
// out, and score and feedback appear where there are any.
QWidget* OralAnswerTestControl::buildQuestionCard(int i) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const OralExamState& s = flows_->state();
    const QList<VideoQuestionStruct>& list = flows_->questions();
    const int n = int(list.size());
    const bool assessed = s.phase == VideoPhase::assessed;
    const bool recordingThis = s.isVideoRecording && s.videoRecordingIndex == i;
    auto* card = new QWidget;
    card->setObjectName(u"questionCard_%1"_s.arg(i));
    card->setAttribute(Qt::WA_StyledBackground);
    // The whole border value is passed in as one argument, either the 2px red line of the card
    // being recorded or the 1px theme line. The object name in the selector keeps the border off
    // the child widgets.
    card->setStyleSheet(u"QWidget#questionCard_%1{background:%2;border-radius:12px;border:%3}"_s.arg(
        QString::number(i), theme.secondaryBackground().name(),
        recordingThis ? u"2px solid #E57373"_s : u"1px solid "_s + theme.alternate().name()));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 12);
    col->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* badge = new QLabel(QString::number(i + 1), card);
    badge->setObjectName(u"questionBadge_%1"_s.arg(i));
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setCursor(Qt::PointingHandCursor);
    // Held as a QPointer, so the entry turns null when the card is deleted. Building the same
    // index again replaces it.
    badges_.insert(i, badge);
    // A tap on the badge shows the next question.
    auto* badgeButton = new QPushButton(card);
    badgeButton->setObjectName(u"questionBadgeButton_%1"_s.arg(i));
    badgeButton->setFlat(true);
    badgeButton->setFixedSize(28, 28);
    badgeButton->setStyleSheet(u"QPushButton{background:transparent;border:none}"_s);
    connect(badgeButton, &QPushButton::clicked, this, [this, i] { flows_->rotateToNextQuestionFrom(i); });
    // A QLabel has no clicked signal, so a transparent button lies over it. The holder has no
    // layout: both children sit at its top left corner with the same size, and the raise keeps the
    // button on top to receive the tap.
    auto* badgeHolder = new QWidget(card);
    badgeHolder->setFixedSize(28, 28);
    badge->setParent(badgeHolder);
    badgeButton->setParent(badgeHolder);
    badgeButton->raise();
    head->addWidget(badgeHolder);
    auto* label = new QLabel(t(u"Question"_s, u"题目"_s), card);
    questionLabels_.insert(i, label);
    head->addWidget(label);
    head->addStretch(1);
    if (n >= 2) {
        // The first pass makes the "previous" arrow, the second the "next" one. Their object names
        // carry no index, so when all cards are shown each name occurs once per card.
        for (const bool next : {false, true}) {
            // Keeps the target of the click inside the list. With 3 questions, card 0 can only go
            // forward, card 1 both ways and card 2 only back.
            const bool enabled = next ? i < n - 1 : i > 0;
            auto* arrow = new QPushButton(card);
            arrow->setObjectName(next ? u"nextQuestion"_s : u"previousQuestion"_s);
            arrow->setFlat(true);
            arrow->setFixedSize(32, 32);
            arrow->setEnabled(enabled);
            arrow->setIcon(MaterialIcons::qicon(next ? u"chevron_right"_s : u"chevron_left"_s,
                                                enabled ? kIndigo : QColor(0x9E, 0x9E, 0x9E), 24));
            connect(arrow, &QPushButton::clicked, this,
                    [this, i, next] { flows_->goToQuestion(next ? i + 1 : i - 1); });
            head->addWidget(arrow);
        }
    }
    // The bounds test has to come before the list is read. hasScore separates a question without a
    // score, which gets no chip, from one that scored 0, which gets a red chip.
    if (assessed && i < n && list[i].hasScore()) {
        auto* chip = new QLabel(QString::number(list[i].score()), card);
        chip->setObjectName(u"scoreChip_%1"_s.arg(i));
        chip->setStyleSheet(
            u"QLabel{background:%1;color:white;font-weight:700;border-radius:10px;padding:2px 10px}"_s.arg(
                scoreColor(list[i].score()).name()));
        head->addWidget(chip);
    }
    col->addLayout(head);

    const QString fieldStyle =
        u"QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:4px}"_s.arg(
            theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name());
    // Text held in the field state wins over the question's own text, even when it is empty, so a
    // field the user has cleared stays cleared after a rebuild. The fallback is evaluated in
    // either case, hence its own bounds test.
    auto* question = new QPlainTextEdit(s.questionFields.value(i, i < n ? list[i].question() : QString()), card);
    question->setObjectName(u"questionField_%1"_s.arg(i));
    question->setPlaceholderText(t(u"Question"_s, u"题目"_s));
    question->setFixedHeight(64);
    question->setStyleSheet(fieldStyle);
    question->setReadOnly(assessed);
    // Connected after the constructor has filled the field, so the first text does not count as an
    // edit. Later changes made by the program also emit textChanged; settingField_ must be true
    // around them, or they would be sent to the flows as typing.
    connect(question, &QPlainTextEdit::textChanged, this, [this, question, i] {
        if (!settingField_) flows_->editQuestion(i, question->toPlainText());
    });
    questionEdits_.insert(i, question);
    col->addWidget(question);

    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(u"color:%1"_s.arg(theme.alternate().name()));
    col->addWidget(line);
    // Recording belongs to the answering stage, so an assessed card goes straight from the line to
    // the answer.
    if (!assessed) {
        auto* tools = new QHBoxLayout;
        tools->setSpacing(8);
        // One recording runs at a time. While question 2 records, the other record buttons are
        // disabled, but its own stays enabled because the same button stops it.
        const bool available = !s.isVideoRecording || s.videoRecordingIndex == i;
        auto* record = new QPushButton(card);
        record->setObjectName(u"recordButton_%1"_s.arg(i));
        record->setFixedSize(48, 48);
        record->setEnabled(available);
        record->setIcon(MaterialIcons::qicon(
            recordingThis ? u"stop"_s : u"mic"_s,
            recordingThis ? QColor(0xE5, 0x39, 0x35) : (available ? theme.primaryText() : QColor(0x9E, 0x9E, 0x9E)),
            24));
        record->setStyleSheet(
            recordingThis
                ? u"QPushButton{background:#FFEBEE;border:2px solid #E53935;border-radius:12px}"_s
                : u"QPushButton{background:%1;border:1px solid %2;border-radius:12px}"_s.arg(
                      available ? theme.secondaryBackground().name() : u"#EEEEEE"_s, theme.alternate().name()));
        connect(record, &QPushButton::clicked, this, [this, i] { flows_->toggleVideoRecording(i); });
        tools->addWidget(record);
        auto* download = framedIcon(u"downloadButton_%1"_s.arg(i), u"download"_s, theme.primaryText(), theme, card);
        connect(download, &QPushButton::clicked, this, [this, i] { flows_->downloadVideoRecording(i); });
        tools->addWidget(download);
        // Only the card that is playing shows the stop icon. The click makes the same call in both
        // states, which leaves it to the flows to tell start from stop.
        auto* play = framedIcon(u"playButton_%1"_s.arg(i), s.playingQuestionIndex == i ? u"stop"_s : u"play_arrow"_s,
                                theme.primaryText(), theme, card);
        connect(play, &QPushButton::clicked, this, [this, i] { flows_->playVideoRecording(i); });
        tools->addWidget(play);
        tools->addStretch(1);
        if (s.improvingAnswers.value(i)) {
            auto* busy = plainText(t(u"Improving…"_s, u"优化中…"_s), theme.secondaryText(), card);
            busy->setObjectName(u"improving_%1"_s.arg(i));
            tools->addWidget(busy);
        }
        col->addLayout(tools);
    }
    // Filled in the same way as the question field: the held text first, then the answer stored
    // with the question, and an empty field for an index beyond the list.
    auto* answer = new QPlainTextEdit(s.answerFields.value(i, i < n ? list[i].answer() : QString()), card);
    answer->setObjectName(u"answerField_%1"_s.arg(i));
    answer->setPlaceholderText(t(u"Record or type your answer..."_s, u"录音或输入你的答案..."_s));
    answer->setMinimumHeight(100);
    answer->setStyleSheet(fieldStyle);
    answer->setReadOnly(assessed);
    connect(answer, &QPlainTextEdit::textChanged, this, [this, answer, i] {
        if (!settingField_) flows_->updateVideoAnswer(i, answer->toPlainText());
    });
    // Leaving the field finishes the answer (the question's number typed before it goes).
    answer->installEventFilter(this);
    answerEdits_.insert(i, answer);
    col->addWidget(answer);
    if (assessed) {
        const QString feedback = flows_->feedbackFor(i);
        // A question without feedback gets no box at all, rather than a heading with nothing below
        // it.
        if (!feedback.isEmpty()) {
            auto* box = new QWidget(card);
            box->setObjectName(u"feedbackBox_%1"_s.arg(i));
            box->setAttribute(Qt::WA_StyledBackground);
            box->setStyleSheet(u"QWidget#feedbackBox_%1{background:rgba(92,107,192,0.10);border-radius:8px}"_s.arg(i));
            auto* fb = new QVBoxLayout(box);
            fb->addWidget(plainText(t(u"Feedback"_s, u"反馈"_s), kIndigo, box, u"font-weight:700"_s));
            auto* text = plainText(feedback, theme.primaryText(), box);
            text->setObjectName(u"feedbackText_%1"_s.arg(i));
            fb->addWidget(text);
            col->addWidget(box);
        }
    }
    return card;
}

// The highlighted tab is fixed when the strip is built. A click only changes the state in the
// flows, so the strip and the body below it follow when the list is built again.
QWidget* OralAnswerTestControl::buildFlipTabStrip() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool overall = flows_->state().showOverallFace;
    auto* strip = new QWidget;
    strip->setObjectName(u"flipTabStrip"_s);
    strip->setFixedHeight(38);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (const bool right : {false, true}) {
        // With the questions showing, `overall` is false and matches the left tab; with the
        // overall face showing, it matches the right one. So exactly one tab is active.
        const bool active = right == overall;
        auto* tab = new QPushButton(right ? t(u"Overall"_s, u"总体评估"_s) : t(u"Questions"_s, u"题目"_s), strip);
        tab->setObjectName(right ? u"overallTab"_s : u"questionsTab"_s);
        tab->setIcon(MaterialIcons::qicon(right ? u"analytics"_s : u"quiz"_s,
                                          active ? QColor(Qt::white) : theme.secondaryText(), 18));
        tab->setFixedHeight(38);
        tab->setStyleSheet(u"QPushButton{background:%1;color:%2;border:none;border-radius:8px;font-weight:600}"_s.arg(
            active ? kIndigo.name() : u"transparent"_s, active ? u"white"_s : theme.secondaryText().name()));
        connect(tab, &QPushButton::clicked, this, [this, right] { flows_->setShowOverallFace(right); });
        row->addWidget(tab, 1);
    }
    return strip;
}

// Needs an assessment result to be present; the caller tests for it. The result is copied, and the
// labels hold their own text, so nothing here depends on the app state's object afterwards.
QWidget* OralAnswerTestControl::buildOverallFace() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const VideoAssessmentResultStruct result = *appState_.videoAssessmentResult();
    const bool zh = flows_->isChinese();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"overallFace"_s);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent}"_s);
    auto* card = new QWidget;
    card->setObjectName(u"overallCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"QWidget#overallCard{background:%1;border:1px solid %2;border-radius:12px}"_s.arg(
        theme.secondaryBackground().name(), theme.alternate().name()));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 14);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    // A score of 85 reads "85/100" on green, by the same bands as the chips on the cards.
    auto* badge = new QLabel(QString::number(result.overallScore()) + u"/100"_s, card);
    badge->setObjectName(u"overallScoreBadge"_s);
    badge->setStyleSheet(u"QLabel{background:%1;color:white;font-weight:700;border-radius:10px;padding:4px 10px}"_s.arg(
        scoreColor(result.overallScore()).name()));
    head->addWidget(badge);
    // The stretch gives the title the rest of the row, so the badge is not widened.
    head->addWidget(plainText(t(u"Overall Assessment"_s, u"总体评估"_s), theme.primaryText(), card,
                              u"font-weight:700;font-size:16px"_s),
                    1);
    col->addLayout(head);
    // Each text is taken in the current language only. If it is empty, its section is left out
    // together with its heading, even if the other language has a text.
    const QString summary = zh ? result.summaryChinese() : result.summary();
    if (!summary.isEmpty()) {
        auto* label = plainText(summary, theme.primaryText(), card);
        label->setObjectName(u"overallSummary"_s);
        col->addWidget(label);
    }
    const QString strengths = zh ? result.strengthsChinese() : result.strengths();
    if (!strengths.isEmpty()) {
        col->addWidget(plainText(t(u"Strengths"_s, u"优点"_s), QColor(0x38, 0x8E, 0x3C), card, u"font-weight:700"_s));
        col->addWidget(plainText(strengths, theme.primaryText(), card));
    }
    const QString improvements = zh ? result.improvementsChinese() : result.improvements();
    if (!improvements.isEmpty()) {
        col->addWidget(plainText(t(u"Areas for Improvement"_s, u"改进建议"_s), QColor(0xF5, 0x7C, 0x00), card,
                                 u"font-weight:700"_s));
        col->addWidget(plainText(improvements, theme.primaryText(), card));
    }
    col->addStretch(1);
    scroll->setWidget(card);
    return scroll;
}

}  // namespace quillon
