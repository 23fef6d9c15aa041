/*
 * Shows the app state's question list as rows and writes the cards' edits back to it. A state
 * listener, addCard and deleteCard all lead to rebuild, which keeps the rows if the list still
 * holds the same cards in the same places and otherwise replaces them all. Edits go the other way:
 * a card's callback finds its entry by identity, updates the state and tells the model. The
 * rebuilding_ flag holds back nested rebuilds and model updates while old cards are being
 * destroyed, since they may still report text then.
 */
#include "app/components/oral_answer_board/oral_answer_board_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/oral_answer/oral_answer_widget.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

OralAnswerBoardWidget::OralAnswerBoardWidget(OralAnswerEnvironment env, QWidget* parent)
    : QWidget(parent), env_(std::move(env)) {
    _model = createModel<OralAnswerBoardModel>(this);
    setObjectName(QStringLiteral("OralAnswerBoard"));
    // A card of its own: filled and rounded with a soft edge (the question
    // cards inside carry the drop shadows; effects do not nest).
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below uses the object name so that the border and fill do not spread to child
    // widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#OralAnswerBoard { background-color: %1; border-radius: 8px; border: 1px solid %2; }")
                      .arg(theme.secondaryBackground().name(), theme.alternate().name()));
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    header_ = new QLabel(this);
    header_->setTextFormat(Qt::PlainText);
    addButton_ = new QToolButton(this);
    addButton_->setObjectName(QStringLiteral("add"));
    addButton_->setAutoRaise(true);
    addButton_->setIcon(MaterialIcons::qicon(QStringLiteral("add"), QColor(0x57, 0x63, 0x6c), 24));
    addButton_->setIconSize(QSize(24, 24));
    addButton_->setToolTip(QStringLiteral("Add"));
    head->addWidget(header_);
    head->addStretch(1);
    head->addWidget(addButton_);
    column->addLayout(head);
    rowsHost_ = new QWidget(this);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rowsHost_);
    column->addStretch(1);
    connect(addButton_, &QToolButton::clicked, this, [this] { addCard(); });
    // The listener holds a bare this pointer, so the destructor has to remove it.
    stateListener_ = env_.state().addListener([this] { rebuild(); });
    rebuild();
}

OralAnswerBoardWidget::~OralAnswerBoardWidget() {
    // Removed first, so that state changes made by the cards' last reports no longer call this
    // board.
    env_.state().removeListener(stateListener_);
    // Cards go first, while the board can still take their last reports.
    rebuilding_ = true;
    // Left to the base class, the cards would die after this class's members, which their
    // callbacks use.
    for (const QPointer<OralAnswerWidget>& card : cards_) delete card.data();
    cards_.clear();
    _model->maybeDispose();
}

// An entry is null if its card was destroyed from outside the board.
QList<OralAnswerWidget*> OralAnswerBoardWidget::cards() const {
    QList<OralAnswerWidget*> out;
    for (const auto& card : cards_) out << card.data();
    return out;
}

QToolButton* OralAnswerBoardWidget::deleteButton(int row) const {
    // A row outside the list gives null rather than an error.
    return row >= 0 && row < deleteButtons_.size() ? deleteButtons_[row].data() : nullptr;
}

// Compares identity, not text, so two cards with the same question stay distinct. Gives -1 for a
// card that has left the list.
int OralAnswerBoardWidget::indexOf(const QuestionItemStruct& card) const {
    const QList<QuestionItemStruct>& list = env_.state().oralQuestionList();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].isSameObject(card)) return i;
    return -1;
}

void OralAnswerBoardWidget::setQuestionOf(const QuestionItemStruct& card, const QString& text) {
    const int index = indexOf(card);
    if (index < 0) return;
    env_.state().updateOralQuestionListAtIndex(index, [&text](QuestionItemStruct item) {
        item.setQuestion(text);
        return item;
    });
    changed();
}

void OralAnswerBoardWidget::setAnswerOf(const QuestionItemStruct& card, const QString& text) {
    const int index = indexOf(card);
    if (index < 0) return;
    env_.state().updateOralQuestionListAtIndex(index, [&text](QuestionItemStruct item) {
        item.setAnswer(text);
        return item;
    });
    changed();
}

void OralAnswerBoardWidget::addCard() {
    QuestionItemStruct card;
    card.setQuestion(randomString(10, 20));
    // The list is edited in place here, so the board rebuilds itself instead of counting on the
    // listener.
    env_.state().oralQuestionList().append(card);
    rebuild();
    changed();
}

void OralAnswerBoardWidget::deleteCard(const QuestionItemStruct& card) {
    const int index = indexOf(card);
    if (index < 0) return;
    env_.state().oralQuestionList().removeAt(index);
    rebuild();
    changed();
}

void OralAnswerBoardWidget::changed() {
    // Reports made by cards while they are being destroyed still reach the app state, but the
    // model is not told of them one by one.
    if (!rebuilding_) _model->onUpdate();
}

void OralAnswerBoardWidget::rebuild() {
    if (rebuilding_) return;
    // A copy, so that this pass works on one fixed list even if a dying card's report changes the
    // state's own.
    const QList<QuestionItemStruct> list = env_.state().oralQuestionList();
    const int count = int(list.size());
    header_->setText(QStringLiteral("Questions (%1)").arg(count));
    QStringList keys;
    // The count is part of each key, so a change of length alters them all: the first of two cards
    // is Keynkw_0_of_2 and becomes Keynkw_0_of_3 after an add.
    for (int i = 0; i < count; ++i) keys << QStringLiteral("Keynkw_%1_of_%2").arg(i).arg(count);
    // Equal keys also mean that shown_ has count entries, as both are stored together, so the
    // identity check can index it.
    bool sameCards = keys == keys_ && cards_.size() == count;
    // Rows also stay only while each still shows its own card.
    for (int i = 0; sameCards && i < count; ++i) sameCards = cards_[i] && shown_[i].isSameObject(list[i]);
    // Edits to a card's text end here, which leaves the editor the user is typing in untouched.
    // The header count is already up to date.
    if (sameCards) return;

    rebuilding_ = true;
    for (const QPointer<OralAnswerWidget>& card : cards_) delete card.data();
    cards_.clear();
    deleteButtons_.clear();
    // The button that asked for this rebuild is still handling its click, and
    // destroying it now would pull it from under its own mouse handling: it
    // leaves its row and goes once the event loop is back.
    if (QToolButton* pressed = pressedDelete_.data()) {
        pressed->hide();
        pressed->setParent(this);
        pressed->deleteLater();
        pressedDelete_ = nullptr;
    }
    // Deleting a layout item does not delete its widget, so both are deleted; the row takes its
    // number label and its remaining delete button with it.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared once the old widgets are gone, so reports from the new cards count as changes again.
    rebuilding_ = false;

    keys_ = keys;
    shown_ = list;
    for (int i = 0; i < count; ++i) {
        const QuestionItemStruct card = list[i];
        auto* row = new QWidget(rowsHost_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* number = new QLabel(QString::number(i + 1), row);
        // A card can report late, so its callbacks check that the board still exists.
        QPointer<OralAnswerBoardWidget> self(this);
        auto* answerCard = new OralAnswerWidget(
            card.question(),
            [self, card](const QString& text) {
                if (self) self->setQuestionOf(card, text);
            },
            [self, card](const QString& text) {
                if (self) self->setAnswerOf(card, text);
            },
            card.answer(), env_, row);
        answerCard->setObjectName(keys[i]);
        auto* remove = new QToolButton(row);
        remove->setIcon(MaterialIcons::qicon(QStringLiteral("delete"), Qt::white, 20));
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setStyleSheet(QStringLiteral("color: white; background: #e53935; border-radius: 4px;"));
        connect(remove, &QToolButton::clicked, this, [self, card, remove] {
            if (!self) return;
            // Set before the delete so that rebuild can spare this button. Its deferred deletion
            // also keeps this lambda, and the card it passes by reference, alive during the call.
            self->pressedDelete_ = remove;
            self->deleteCard(card);
            // Needed when no rebuild took the button over, as when the card was already gone. The
            // board is checked again because the model's update may have closed it.
            if (self) self->pressedDelete_ = nullptr;
        });
        line->addWidget(number);
        line->addWidget(answerCard, 1);
        line->addWidget(remove);
        rows_->addWidget(row);
        cards_ << answerCard;
        deleteButtons_ << remove;
    }
}

}  // namespace quillon

#include "moc_oral_answer_board_widget.cpp"
