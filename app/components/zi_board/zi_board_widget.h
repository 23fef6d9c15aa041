#pragma once
// The character board: one card per record of ziList, in order, in centred
// rows 12 apart both ways that scroll vertically; an empty list shows an
// empty board. Every card has the side getZiWidthFunction gives for the list
// and the whole window's size. The board shows exactly the records it is
// given and reads nothing from the app state.
//
// A tap on a card flips that record's animation switch in place (the host's
// records carry it) and refreshes the board through setState(), which also
// tells the model, so a host that wrapped the board with update-on-change
// rebuilds as well. Cards exist only for the rows in view and a panel's
// height around them, so a board of thousands of records costs a screenful
// of cards; a card keeps its view (and the view its animation) while it stays
// at the same place in the list and near the view.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/components/zi_board/zi_board_environment.h"
#include "app/components/zi_board/zi_board_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace quillon {

class ZiBoardCard;

class ZiBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZiBoardWidget(QList<ZiDataStruct> ziList, ZiBoardEnvironment env = {}, QWidget* parent = nullptr);
    ~ZiBoardWidget() override;

    // A rebuild by the host with another list.
    void setZiList(QList<ZiDataStruct> ziList);
    const QList<ZiDataStruct>& ziList() const { return ziList_; }

    // The state update: runs the change, refreshes the cards, tells the model.
    void setState(const std::function<void()>& change = {});

    const std::shared_ptr<ZiBoardModel>& model() const { return _model; }
    // The cards made now (those near the view), in list order.
    QList<ZiBoardCard*> cards() const;
    int cardSide() const;

    static constexpr int kSpacing = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void relayout();
    void toggle(int index);

    std::shared_ptr<ZiBoardModel> _model;
    ZiBoardEnvironment env_;
    QList<ZiDataStruct> ziList_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QList<QPointer<ZiBoardCard>> cards_;  // one slot per record; empty far from the view
    bool layingOut_ = false;
};

}  // namespace quillon
