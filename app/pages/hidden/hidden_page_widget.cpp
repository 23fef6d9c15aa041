/*
 * Builds a page with an app bar and a swipeable stack of picture cards, and starts one fetch per
 * seed. Cards and results are kept in separate slots under the same index, because a card may be
 * built before or after its picture arrives. Whichever comes second completes the pair: both the
 * card builder and the finished fetch call apply(), which does nothing until the two are there.
 */
#include "app/pages/hidden/hidden_page_widget.h"

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/controls/loomwork_swipeable_stack.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/hidden/demo_photo_card.h"
#include "app/pages/shells/page_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace quillon {

namespace {

// Falls back to the current language when the context gives no localization and the lookup throws.
LWLocalizations textsAt(const QWidget* context) {
    try {
        return LWLocalizations::of(context);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}

}  // namespace

HiddenPageWidget::HiddenPageWidget(HiddenPageEnvironment env, QWidget* parent)
    : PageFrame(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("HiddenPageWidget"));
    // The model comes before the stack, which is handed the raw pointer to the controller the
    // model owns.
    _model = createModel<HiddenPageModel>(this);
    const LoomworkTheme theme = LoomworkTheme::of(parent);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    QFrame* appBar = makePageAppBar(this, QColor(0x4B, 0x39, 0xEF), 56, 4);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(16, 0, 16, 0);
    TextStyle titleStyle = theme.headlineMedium();
    titleStyle.fontSize = 22;
    title_ = makeAppBarTitle(textsAt(parent).getText(QStringLiteral("lc970enj")), titleStyle, appBar);
    bar->addWidget(title_);
    bar->addStretch(1);
    page->addWidget(appBar);

    const LoomworkSwipeableStack::IndexCallback nothing = [](int) {};
    stack_ = new LoomworkSwipeableStack(
        [this](QWidget* cardParent, int index) -> QWidget* {
            // A card built again for the same index replaces the old pointer and gets the stored
            // result at once, without a new fetch.
            auto* card = new DemoPhotoCard(kSeeds[size_t(index)], cardParent);
            cards_[size_t(index)] = card;
            apply(index);
            return card;
        },
        _model->swipeableStackController.get(), int(kSeeds.size()),
        LoomworkSwipeableStack::Callbacks{nothing, nothing, nothing, nothing, nothing}, false, 3, 0.9, this);
    stack_->setObjectName(QStringLiteral("cardSwiper"));
    stack_->setFixedHeight(kStackHeight);
    page->addWidget(stack_);
    page->addStretch(1);
    startFetches();
}

HiddenPageWidget::~HiddenPageWidget() { _model->maybeDispose(); }

DemoPhotoCard* HiddenPageWidget::card(int index) const {
    return index >= 0 && index < int(cards_.size()) ? cards_[size_t(index)].data() : nullptr;
}

int HiddenPageWidget::picturesSettled() const {
    // Failed and notSetUp results count as well as loaded ones, so this tells how many fetches
    // have ended, not how many pictures are shown.
    int n = 0;
    for (const auto& r : results_) n += r.has_value();
    return n;
}

void HiddenPageWidget::startFetches() {
    // Without settings the host is empty, and each fetch then ends as notSetUp.
    const QString host =
        env_.settings ? env_.settings->value(QString::fromLatin1(kDemoPhotoHostSetting)) : QString();
    ApiManager* api = env_.api ? env_.api : &ApiManager::instance();
    // The coroutine lambda takes its values as parameters, which are copied into the coroutine.
    // Captures would belong to the temporary lambda and be gone when the coroutine resumes after
    // the wait.
    for (int i = 0; i < int(kSeeds.size()); ++i) {
        // Not awaited: each card shows its picture when it comes, if the page is still there.
        [](QPointer<HiddenPageWidget> self, ApiManager* manager, QString from, int index) -> QCoro::Task<void> {
            const DemoPhotoResult result = co_await fetchDemoPhoto(*manager, from, kSeeds[size_t(index)]);
            if (!self) co_return;
            // The result is stored before apply(), which reads it from there; if the card does not
            // exist yet, the stored result waits for it.
            self->results_[size_t(index)] = result;
            self->apply(index);
        }(this, api, host, i);
    }
}

void HiddenPageWidget::apply(int index) {
    DemoPhotoCard* card = cards_[size_t(index)].data();
    const std::optional<DemoPhotoResult>& result = results_[size_t(index)];
    if (!card || !result) return;
    switch (result->status) {
    case DemoPhotoResult::Status::loaded: card->setPicture(result->picture); break;
    case DemoPhotoResult::Status::notSetUp: card->setNotSetUp(); break;
    case DemoPhotoResult::Status::failed: card->setFailed(); break;
    }
}

}  // namespace quillon

#include "moc_hidden_page_widget.cpp"
