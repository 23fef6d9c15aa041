#include "app/components/zi_board/zi_board_widget.h"

#include "app/components/zi_board/zi_board_card.h"
#include "app/components/zi_board/zi_board_flow.h"
#include "app/custom_code/actions/chardata/toggle_zi_animation_action.h"
#include "app/loomwork/custom_functions/text_helpers/zi_width.h"

#include <QEvent>
#include <QMetaObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillon {

namespace {

QCoro::Task<> toggleAndRefresh(ZiDataStruct record, QPointer<ZiBoardWidget> board) {
    co_await toggleZiAnimationAction(record);
    if (board) board->setState();
}

}  // namespace

ZiBoardWidget::ZiBoardWidget(QList<ZiDataStruct> ziList, ZiBoardEnvironment env, QWidget* parent)
    : QWidget(parent), env_(std::move(env)), ziList_(std::move(ziList)) {
    setObjectName(QStringLiteral("ziBoard"));
    _model = createModel<ZiBoardModel>(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("ziBoardContent"));
    scroll_->setWidget(content_);
    // The panel is transparent: the page shows through.
    QPalette clear = scroll_->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    for (QWidget* w : {static_cast<QWidget*>(scroll_), scroll_->viewport(), content_}) {
        w->setPalette(clear);
        w->setAutoFillBackground(false);
    }
    layout->addWidget(scroll_);
    // The viewport narrows when the scroll bar comes: the rows follow it.
    scroll_->viewport()->installEventFilter(this);
    build();
    // One refresh after the first frame, as every board does.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<ZiBoardWidget>(this)] {
            if (self) self->setState();
        },
        Qt::QueuedConnection);
}

ZiBoardWidget::~ZiBoardWidget() {
    // Cards (and their views) go before the model and environment they use.
    for (const auto& card : cards_) delete card.data();
    cards_.clear();
    _model->maybeDispose();
}

QList<ZiBoardCard*> ZiBoardWidget::cards() const {
    QList<ZiBoardCard*> out;
    for (const auto& card : cards_) out.append(card.data());
    return out;
}

int ZiBoardWidget::cardSide() const {
    const QSize screen = window()->size();
    return getZiWidthFunction(ziList_, screen.width(), screen.height());
}

void ZiBoardWidget::setZiList(QList<ZiDataStruct> ziList) {
    ziList_ = std::move(ziList);
    build();
}

void ZiBoardWidget::setState(const std::function<void()>& change) {
    if (change) change();
    build();
    _model->onUpdate();
}

void ZiBoardWidget::toggle(int index) {
    if (index < 0 || index >= ziList_.size()) return;
    toggleAndRefresh(ziList_[index], this);
}

void ZiBoardWidget::build() {
    const int side = cardSide();
    // Cards stay by place; the list's new length adds or drops cards at the end.
    while (cards_.size() > ziList_.size()) delete cards_.takeLast().data();
    for (int i = 0; i < ziList_.size(); ++i) {
        if (i < cards_.size() && cards_[i]) {
            cards_[i]->showRecord(ziList_[i], side);
        } else {
            auto* card = new ZiBoardCard(
                ziList_[i], side, env_, [this, i] { toggle(i); }, content_);
            card->show();
            if (i < cards_.size())
                cards_[i] = card;
            else
                cards_.append(card);
        }
    }
    relayout();
}

void ZiBoardWidget::relayout() {
    const int side = cardSide();
    const QSize tile = ZiBoardCard::tileSize(side);
    const int width = std::max(1, scroll_->viewport()->width());
    const int count = int(cards_.size());
    const int rowsHeight = ziBoardFlowHeight(count, tile, width, kSpacing);
    // Rows shorter than the panel sit in its middle.
    const int height = std::max(rowsHeight, scroll_->viewport()->height());
    const int top = (height - rowsHeight) / 2;
    content_->resize(width, height);
    const QList<QRect> rects = ziBoardFlow(count, tile, width, kSpacing);
    for (int i = 0; i < count; ++i) {
        if (!cards_[i]) continue;
        if (cards_[i]->size() != tile) cards_[i]->showRecord(ziList_[i], side);
        cards_[i]->setGeometry(rects[i].translated(0, top));
    }
}

void ZiBoardWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool ZiBoardWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) relayout();
    return QWidget::eventFilter(watched, event);
}

void ZiBoardWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

}  // namespace quillon

#include "moc_zi_board_widget.cpp"
