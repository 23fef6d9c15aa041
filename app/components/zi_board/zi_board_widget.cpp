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
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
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
    for (const auto& card : cards_)
        if (card) out.append(card.data());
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
    // Cards stay by place; the list's new length drops the cards past its end.
    while (cards_.size() > ziList_.size()) delete cards_.takeLast().data();
    cards_.resize(ziList_.size());
    for (int i = 0; i < ziList_.size(); ++i)
        if (cards_[i]) cards_[i]->showRecord(ziList_[i], side);
    relayout();
}

void ZiBoardWidget::relayout() {
    if (layingOut_) return;  // resizing the content moves the scroll bar, which lays out again
    layingOut_ = true;
    const int side = cardSide();
    const QSize tile = ZiBoardCard::tileSize(side);
    const int width = std::max(1, scroll_->viewport()->width());
    const int viewHeight = std::max(1, scroll_->viewport()->height());
    const int count = int(ziList_.size());
    const int rowsHeight = ziBoardFlowHeight(count, tile, width, kSpacing);
    // Rows shorter than the panel sit in its middle.
    const int height = std::max(rowsHeight, viewHeight);
    const int top = (height - rowsHeight) / 2;
    content_->resize(width, height);
    // Cards are made only for the rows in view and one panel's height above
    // and below; the others are dropped, so a long text costs a screenful.
    const int scrolled = scroll_->verticalScrollBar()->value();
    const QRect live(0, scrolled - viewHeight, width, 3 * viewHeight);
    const QList<QRect> rects = ziBoardFlow(count, tile, width, kSpacing);
    for (int i = 0; i < count; ++i) {
        const QRect place = rects[i].translated(0, top);
        QPointer<ZiBoardCard>& card = cards_[i];
        if (!place.intersects(live)) {
            if (card) delete card.data();
            continue;
        }
        if (!card) {
            card = new ZiBoardCard(
                ziList_[i], side, env_, [this, i] { toggle(i); }, content_);
            card->show();
        } else if (card->size() != tile) {
            card->showRecord(ziList_[i], side);
        }
        card->setGeometry(place);
    }
    layingOut_ = false;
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
