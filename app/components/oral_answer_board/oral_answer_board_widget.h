#pragma once
// The board of oral question cards: a header counting the app state's
// question list with an add button, and one row per card (its number, the
// oral answer card, a delete button).
//
// Guarantees: every change a card reports (possibly 2 seconds late) is
// applied to that very card, found by identity, never by a position that a
// later add or delete may have given to another card; a change for a card
// that is gone changes nothing. Rows keep their cards while the list's shape
// stays; adding or deleting builds every row afresh.
#include "app/backend/schema/structs/question_item_struct.h"
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/components/oral_answer_board/oral_answer_board_model.h"
#include "app/loomwork/notify/watchable.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class OralAnswerWidget;

class OralAnswerBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit OralAnswerBoardWidget(OralAnswerEnvironment env = {}, QWidget* parent = nullptr);
    ~OralAnswerBoardWidget() override;

    const std::shared_ptr<OralAnswerBoardModel>& model() const { return _model; }
    QLabel* header() const { return header_; }
    QToolButton* addButton() const { return addButton_; }
    // The rows' cards in list order, and their keys ("Keynkw_<i>_of_<n>").
    QList<OralAnswerWidget*> cards() const;
    QStringList rowKeys() const { return keys_; }
    QToolButton* deleteButton(int row) const;

    void addCard();
    void deleteCard(const QuestionItemStruct& card);
    void rebuild();

private:
    int indexOf(const QuestionItemStruct& card) const;
    void setQuestionOf(const QuestionItemStruct& card, const QString& text);
    void setAnswerOf(const QuestionItemStruct& card, const QString& text);
    void changed();

    std::shared_ptr<OralAnswerBoardModel> _model;
    OralAnswerEnvironment env_;
    Watchable::ListenerId stateListener_{};
    QLabel* header_ = nullptr;
    QToolButton* addButton_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QStringList keys_;
    // The handles of the cards the rows show.
    QList<QuestionItemStruct> shown_;
    QList<QPointer<OralAnswerWidget>> cards_;
    QList<QPointer<QToolButton>> deleteButtons_;
    QPointer<QToolButton> pressedDelete_;  // a delete button inside its own click
    bool rebuilding_ = false;
};

}  // namespace quillon
