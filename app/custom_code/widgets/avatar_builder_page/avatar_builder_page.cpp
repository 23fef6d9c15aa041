/*
 * Runs the avatar editor: a preview, a collapsible panel of tabbed option lists, and a save that
 * pays for the pending items one after another before the look is stored. _update applies an edit
 * to _config and then brings tabs, lists and preview into line with it. buildChrome replaces the
 * bar, header and pages when theme, language or compactness changes, and relayout places them for
 * the window's shape. Lists are filled when first needed, with stale_ marking those still to do.
 * The save can outlive the page, so it tests a guard pointer before touching the page again after
 * a wait.
 */
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"
#include "app/custom_code/widgets/avatar_builder_page/builder_panel_header.h"
#include "app/custom_code/widgets/avatar_builder_page/builder_preview.h"
#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"
#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/debug_log.h"
#include "app/loomwork/widget_util/layer_dialog.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {

// Sideways travel, in pixels, that a drag must exceed to change the tab; exactly 80 is not enough.
constexpr int kSwipe = 80;

// A short notice in the window: the items the coins could not pay for.
class RefusedNotice : public LayerDialog {
public:
    RefusedNotice(QWidget* context, const QString& title, const QString& body, const QString& ok, bool dark)
        : LayerDialog(context, dark ? QColor(0x1E, 0x2A, 0x3A) : QColor(Qt::white)) {
        setObjectName(QStringLiteral("refusedNotice"));
        auto* v = new QVBoxLayout(card());
        v->setContentsMargins(24, 20, 24, 16);
        v->setSpacing(12);
        const QColor fg = dark ? Qt::white : QColor(0, 0, 0, 222);
        v->addWidget(plainTextLabel(title, 18, true, fg, card()));
        QLabel* text = plainTextLabel(body, 14, false, fg, card());
        text->setWordWrap(true);
        v->addWidget(text);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* button = new QPushButton(ok, card());
        button->setObjectName(QStringLiteral("refusedOk"));
        button->setStyleSheet(QStringLiteral("QPushButton{background:#673AB7;color:white;border:none;border-radius:8px;"
                                             "padding:8px 18px;font-weight:bold;}"));
        row->addWidget(button);
        v->addLayout(row);
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    }

protected:
    // Leaves 32 pixels beside the card, within 200 to 400: a layer 360 wide gives 328, one 500
    // wide gives 400.
    int cardWidth(int layerWidth) const override { return qMin(400, qMax(200, layerWidth - 32)); }
};

}  // namespace

AvatarBuilderPage::AvatarBuilderPage(AvatarConfig config, OnSave onSave, GameProgressService& progressService,
                                     AccessoryImageSource* images, QWidget* parent)
    : QWidget(parent), _config(config.copyWith()), onSave_(std::move(onSave)), progress_(progressService), images_(images) {
    setObjectName(QStringLiteral("AvatarBuilderPage"));
    setAutoFillBackground(false);
    // Must be filled before buildChrome, whose rebuildTabPages makes one page for each of these
    // categories.
    _visibleCategories = quillon::visibleCategories(_config);
    tabGeneration_ = 1;
    dark_ = isDark();
    // Must exist before buildChrome, because relayout uses it without a null test. The portrait
    // size given here lasts until that first relayout.
    preview_ = new BuilderPreview(_config, previewSize(true, false, false), images_, this);
    panelAnim_.setDuration(300);
    panelAnim_.setEasingCurve(QEasingCurve::InOutCubic);
    // panelOpen_ is the open share of the panel, 0 closed and 1 open. Each animation step stores
    // it and lays the page out again, which is what makes the panel slide.
    connect(&panelAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        panelOpen_ = v.toDouble();
        relayout(false);
    });
    buildChrome();
    if (images_) {
        // The listener is added before initialize() is called, so an update sent during start-up
        // is not missed.
        imagesListener_ = images_->addListener([this] { _onImageServiceUpdate(); });
        if (!images_->isInitialized() && !images_->isLoading()) images_->initialize();  // not awaited
    }
}

AvatarBuilderPage::~AvatarBuilderPage() {
    // The listener captures this page, so it must not stay registered after the page is gone. An
    // id of 0 means none was added.
    if (images_ && imagesListener_ != 0) images_->removeListener(imagesListener_);
    panelAnim_.stop();
}

// Prefers the localisation scope around this widget. When that lookup throws std::logic_error, the
// current localisation is used instead, so a label still gets its text.
QString AvatarBuilderPage::_t(const QString& en, const QString& zh) const {
    try {
        return LWLocalizations::of(this).getVariableText(en, zh);
    } catch (const std::logic_error&) {
        return LWLocalizations::current().getVariableText(en, zh);
    }
}

QString AvatarBuilderPage::_t(const char* en, const char* zh) const {
    return _t(QString::fromUtf8(en), QString::fromUtf8(zh));
}

bool AvatarBuilderPage::isDark() const { return LoomworkTheme::isDarkAt(this); }

// Portrait and compact landscape share the smaller pair of sizes. A collapsed panel leaves more
// room, so the avatar grows. All four sizes keep the proportion 5 to 7, for example 260 by 364; a
// new size should keep it too.
QSize AvatarBuilderPage::previewSize(bool landscape, bool compact, bool collapsed) {
    if (landscape && !compact) return collapsed ? QSize(320, 448) : QSize(260, 364);
    return collapsed ? QSize(280, 392) : QSize(220, 308);
}

QWidget* AvatarBuilderPage::tabPages() const { return pages_; }

namespace {

// Old chrome goes once the event that rebuilt it has been handled: a
// language change is being sent to every widget of the window just now.
void retire(QWidget* w) {
    if (!w) return;
    // Deletion waits for the event loop, so the old widget is hidden now to keep it from showing
    // beside its replacement.
    w->hide();
    w->deleteLater();
}

}  // namespace

// Makes the top bar, header and pages afresh, reading texts and colours again, while the selected
// tab and the collapsed state carry over. It can run repeatedly; on the first call there is
// nothing to retire. The header must exist before rebuildTabPages, which puts the tabs into its
// tab bar, and relayout comes last because it needs all three parts.
void AvatarBuilderPage::buildChrome() {
    retire(topBar_);
    retire(header_);
    const bool dark = dark_;
    const QColor fg = dark ? Qt::white : QColor(0, 0, 0, 222);
    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("builderTopBar"));
    auto* row = new QHBoxLayout(topBar_);
    row->setContentsMargins(8, 0, 12, 0);
    back_ = new QToolButton(topBar_);
    back_->setObjectName(QStringLiteral("builderBack"));
    back_->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), fg, 24));
    back_->setIconSize(QSize(24, 24));
    back_->setAutoRaise(true);
    back_->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:6px;}"));
    connect(back_, &QToolButton::clicked, this, [this] { closePage(false); });
    title_ = plainTextLabel(_t("Avatar Builder", "角色装扮"), 20, true, fg, topBar_);
    title_->setObjectName(QStringLiteral("builderTitle"));
    title_->setAlignment(Qt::AlignCenter);
    save_ = new QPushButton(MaterialIcons::qicon(QStringLiteral("check"), QColor(0x4C, 0xAF, 0x50), 20),
                            _t("Save", "保存"), topBar_);
    save_->setObjectName(QStringLiteral("builderSave"));
    save_->setStyleSheet(QStringLiteral("QPushButton{color:#4CAF50;background:transparent;border:none;font-weight:bold;"
                                        "font-size:16px;padding:6px 10px;}"));
    connect(save_, &QPushButton::clicked, this, [this] { _handleSave(); });  // not awaited
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addWidget(save_);

    header_ = new BuilderPanelHeader(dark, compact_, this);
    // Set before the callback is assigned, so restoring the state cannot call back into
    // setPanelCollapsed.
    header_->setCollapsed(_panelCollapsed);
    header_->onCollapsedChanged = [this](bool collapsed) { setPanelCollapsed(collapsed); };
    header_->tabBar()->onSelect = [this](int i) { selectTab(i); };
    rebuildTabPages();
    // Children made after their parent is on screen stay hidden until they are shown explicitly.
    topBar_->show();
    header_->show();
    relayout(false);
}

void AvatarBuilderPage::rebuildTabPages() {
    retire(pages_);
    // The old tabs' columns go on moving their looks in the new ones.
    const QList<AvatarCategory> before = shownCategories_;
    // These pointers stay valid through the loop below, because retire only schedules the old
    // pages for deletion.
    const QList<OptionListView*> oldLists = lists_;
    scrolls_.clear();
    lists_.clear();
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("builderPages"));
    QList<BuilderTabBar::Tab> tabs;
    for (const AvatarCategory c : _visibleCategories) {
        const AvatarCategoryTab tab = avatarCategoryTab(c);
        tabs.append({tab.icon, _t(tab.en, tab.zh)});
        QScrollArea* scroll = transparentScrollArea(pages_);
        auto* list = new OptionListView(dark_, scroll);
        list->setAutoFillBackground(false);
        // The page watches presses and releases on the list to recognise swipes between tabs.
        list->installEventFilter(this);
        scroll->setWidget(list);
        // Matched by category rather than by position, since categories can move or disappear. One
        // that was not shown before gives -1 and starts fresh.
        const int was = int(before.indexOf(c));
        if (was >= 0 && was < oldLists.size()) list->continueFrom(*oldLists[was]);
        pages_->addWidget(scroll);
        scrolls_ << scroll;
        lists_ << list;
    }
    shownCategories_ = _visibleCategories;
    // Keeps the selection inside the new range: index 5 with four categories becomes 3, and with
    // no categories it becomes 0.
    tabIndex_ = qBound(0, tabIndex_, qMax(0, int(_visibleCategories.size()) - 1));
    header_->tabBar()->setTabs(tabs, tabIndex_);
    pages_->setCurrentIndex(tabIndex_);
    refreshOptions();
    // A closed panel stays closed after a rebuild.
    pages_->setVisible(panelOpen_ > 0);
}

void AvatarBuilderPage::refreshOptions() {
    // The tab on show now; the others when they are next shown.
    stale_ = QList<bool>(lists_.size(), true);
    refreshTab(tabIndex_);
}

void AvatarBuilderPage::refreshTab(int index) {
    // An index out of range or a tab already up to date is left alone, so this can be called at
    // every tab switch without rebuilding entries needlessly.
    if (index < 0 || index >= lists_.size() || index >= _visibleCategories.size() || !stale_.value(index)) return;
    stale_[index] = false;
    lists_[index]->setEntries(_buildCategoryOptions(_visibleCategories[index], dark_));
}

// Brings the list up to date before returning it, so the caller does not see entries from before
// the last edit. A category that is not on show gives null.
OptionListView* AvatarBuilderPage::optionsOf(AvatarCategory category) {
    const int i = int(_visibleCategories.indexOf(category));
    if (i < 0 || i >= lists_.size()) return nullptr;
    refreshTab(i);
    return lists_[i];
}

void AvatarBuilderPage::selectTab(int index) {
    // A swipe past the first or last tab arrives here with -1 or the tab count and is dropped.
    if (index < 0 || index >= _visibleCategories.size()) return;
    tabIndex_ = index;
    // Filled before the page is switched to, so old entries do not flash up.
    refreshTab(index);
    header_->tabBar()->setSelected(index);
    pages_->setCurrentIndex(index);
}

// The order matters: the categories depend on the changed _config, and the lists are filled from
// those categories. The preview is given the finished result at the end.
void AvatarBuilderPage::_update(const std::function<void()>& change) {
    change();
    _rebuildTabController();
    refreshOptions();
    preview_->setConfig(_config);
}

void AvatarBuilderPage::_rebuildTabController() {
    QList<AvatarCategory> next = quillon::visibleCategories(_config);
    if (next.size() == _visibleCategories.size()) {
        _visibleCategories = std::move(next);
        return;
    }
    // A new controller on Costumes; the old pages go once the tap that got here has ended.
    _visibleCategories = std::move(next);
    ++tabGeneration_;
    // Reset before the rebuild, which reads tabIndex_ to choose the page and the marked tab.
    tabIndex_ = 0;
    rebuildTabPages();
    pages_->show();
    relayout(false);
}

// The chosen look is the same but its images may have changed, so the preview is told to forget
// its picture and the options are built again.
void AvatarBuilderPage::_onImageServiceUpdate() {
    preview_->forgetPicture();
    refreshOptions();
    update();
}

// Called by the header when the user folds the panel, and it sets the header in turn. The equality
// test ends that circle.
void AvatarBuilderPage::setPanelCollapsed(bool collapsed) {
    if (collapsed == _panelCollapsed) return;
    _panelCollapsed = collapsed;
    if (header_->collapsed() != collapsed) header_->setCollapsed(collapsed);
    panelAnim_.stop();
    // Starts from the present share rather than from an end, so turning round halfway does not
    // jump: a panel caught at 0.4 while closing opens from 0.4 to 1.
    panelAnim_.setStartValue(panelOpen_);
    panelAnim_.setEndValue(collapsed ? 0.0 : 1.0);
    pages_->setVisible(true);
    panelAnim_.start();
    // The avatar takes its new size at once, while the panel is still sliding.
    relayout(false);
}

void AvatarBuilderPage::relayout(bool) {
    // Layout can be asked for before all the parts have been built.
    if (!topBar_ || !header_ || !pages_) return;
    const int W = width();
    const int H = height();
    // 800 by 400 is landscape, as 800 exceeds 480, and compact, as 400 is below 430. Its bar
    // starts at 4 and is 44 high, so the content begins at 48. 1000 by 600 is landscape but not
    // compact, and its content begins at 60.
    landscape_ = W > 1.2 * H;
    compact_ = landscape_ && (H < 430 || W < 760);
    const int barTop = compact_ ? 4 : 8;
    const int barHeight = compact_ ? 44 : 52;
    QFont tf = title_->font();
    tf.setPixelSize(compact_ ? 18 : 20);
    title_->setFont(tf);
    topBar_->setGeometry(0, barTop, W, barHeight);
    const int top = barTop + barHeight;
    preview_->setAvatarSize(previewSize(landscape_, compact_, _panelCollapsed));
    const int headerHeight = header_->sizeHint().height();
    QRect pagesRect;
    if (landscape_) {
        const int left = int(W * 0.4);
        preview_->setGeometry(0, top, left, H - top);
        header_->setGeometry(left, top, W - left, headerHeight);
        // In landscape the header stays put under the bar and the pages shrink upwards towards it.
        const int full = qMax(0, H - top - headerHeight);
        pagesRect = QRect(left, top + headerHeight, W - left, int(std::round(full * panelOpen_)));
    } else {
        // In portrait the panel is fixed to the bottom edge, so the header rides down as the pages
        // shrink. At height 800 the pages are 280 high when open and 140 at half open.
        const int full = int(std::round(H * 0.35));
        const int pagesHeight = int(std::round(full * panelOpen_));
        const int headerTop = H - pagesHeight - headerHeight;
        // On a very low window the header can reach the top bar; the preview's height then stops
        // at zero.
        preview_->setGeometry(0, top, W, qMax(0, headerTop - top));
        header_->setGeometry(0, headerTop, W, headerHeight);
        pagesRect = QRect(0, headerTop + headerHeight, W, pagesHeight);
    }
    // Anchored at its top: the pages keep their full height and are cut by the panel's.
    pages_->setGeometry(pagesRect);
    pages_->setVisible(pagesRect.height() > 0);
    update();
}

void AvatarBuilderPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // relayout overwrites compact_, so the earlier value is kept for the comparison.
    const bool wasCompact = compact_;
    relayout(false);
    if (wasCompact != compact_) {
        // The header's handle and tabs have their compact sizes.
        buildChrome();
    }
}

void AvatarBuilderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The theme was read in the constructor and may differ by the time the page is shown.
    if (isDark() != dark_) {
        dark_ = isDark();
        buildChrome();
    }
}

void AvatarBuilderPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        // Such an event can arrive before the constructor has built anything; buildChrome will
        // read the theme and language then.
        if (!topBar_) return;
        dark_ = isDark();
        buildChrome();
    }
}

void AvatarBuilderPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The page paints its own background because automatic filling is off. The lists are
    // transparent, so the panel's tint painted below them shows through: nearly opaque in light
    // mode, barely visible in dark.
    p.fillRect(rect(), dark_ ? QColor(0x0F, 0x0A, 0x2A) : QColor(0xF8, 0xF6, 0xFF));
    if (pages_ && pages_->isVisible()) p.fillRect(pages_->geometry(), QColor(255, 255, 255, dark_ ? 6 : 200));
}

// Observes the lists without consuming their events, so taps and scrolling go on working.
bool AvatarBuilderPage::eventFilter(QObject* watched, QEvent* event) {
    if (dynamic_cast<OptionListView*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Global coordinates, because the list itself can move under the pointer as it
            // scrolls.
            swipeFrom_ = static_cast<QMouseEvent*>(event)->globalPosition();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPointF d = static_cast<QMouseEvent*>(event)->globalPosition() - swipeFrom_;
            // Swiping between pages moves the tab selection with them.
            if (std::abs(d.x()) > kSwipe && std::abs(d.x()) > 2 * std::abs(d.y())) {
                // A drag of 120 left and 30 down goes to the next tab. With 70 down it counts as
                // scrolling, since 120 is less than twice 70.
                const int next = tabIndex_ + (d.x() < 0 ? 1 : -1);
                // Queued so that the release is fully handled before the pages change. With this
                // page as context, the call is dropped if the page is destroyed first.
                QMetaObject::invokeMethod(this, [this, next] { selectTab(next); }, Qt::QueuedConnection);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AvatarBuilderPage::closePage(bool saved) {
    if (saved && onClosed) onClosed(true);
    LWNavigator* nav = appNavigatorKey().currentState();
    // Pops only when this page is on top; otherwise another page would be removed. A page shown
    // without the navigator is just hidden.
    if (nav && nav->top() && nav->top()->page == this) {
        nav->pop();
        return;
    }
    hide();
}

QCoro::Task<void> AvatarBuilderPage::tellRefused(QStringList names) {
    QString title = _t("Not enough coins", "金币不足");
    QString text =
        _t("These were taken off, as the coins did not reach: ", "金币不够，以下物品已取下：") + names.join(QStringLiteral(", "));
    QCoro::Task<void> telling = tell(std::move(title), std::move(text));
    co_await std::move(telling);
}

QCoro::Task<void> AvatarBuilderPage::tellNotSaved(QString name) {
    QString title = _t("Purchase not saved", "购买未保存");
    QString text = _t("%1 could not be saved, so it was not bought and your coins are as they were. Try again.",
                      "%1没能保存，所以没有买下，金币也没有扣除。请再试一次。")
                       .arg(name);
    QCoro::Task<void> telling = tell(std::move(title), std::move(text));
    co_await std::move(telling);
}

// Shows the notice and waits until it is answered. The texts are taken by value so that they live
// in the coroutine's frame. The notice may be destroyed during the wait, so the guard is tested
// before it is deleted, and no member of the page is used after that point.
QCoro::Task<void> AvatarBuilderPage::tell(QString title, QString text) {
    auto* notice = new RefusedNotice(this, title, text, _t("OK", "好的"), dark_);
    QPointer<QDialog> guard(notice);
    notice->showOver();
    const int result = co_await waitForDialog(notice);
    Q_UNUSED(result);
    if (guard) guard->deleteLater();
}

QCoro::Task<void> AvatarBuilderPage::_handleSave() {
    // A second press while a save is running is ignored, so nothing is bought twice by it.
    if (saving_) co_return;
    saving_ = true;
    QPointer<AvatarBuilderPage> self(this);
    // Refused items are taken off this copy. _config keeps the pupil's choice until the purchases
    // have been settled.
    AvatarConfig config = _config.copyWith();
    QStringList refused;
    const QList<PendingItem> toBuy = purchasesForSave(_pendingItems, config);
    for (const PendingItem& item : toBuy) {
        // Stays empty when the item is not found, which keeps a missing item apart from a free one
        // with cost 0.
        std::optional<int> cost;
        QString name;
        switch (item.kind) {
        case PendingItem::Kind::costume:
            if (const CostumeDef* c = findCostume(item.id)) {
                cost = c->cost;
                name = _t(c->name, c->nameZh);
            }
            break;
        case PendingItem::Kind::character:
            if (images_)
                for (const CharacterDef& c : images_->characters())
                    if (c.id == item.id) {
                        cost = c.cost;
                        name = _t(c.name, c.nameZh);
                        break;
                    }
            break;
        case PendingItem::Kind::accessory: {
            // Without an image source the built-in accessories still have prices and can be
            // bought.
            const QList<AccessoryDef> all = images_ ? images_->allAccessoryDefs() : builtInAccessories();
            for (const AccessoryDef& a : all)
                if (a.id == item.id) {
                    cost = a.cost;
                    name = _t(a.name, a.nameZh);
                    break;
                }
            break;
        }
        }
        if (!cost) {
            // Gone from the downloaded manifest: not bought, not worn.
            config = takeOff(config, item);
            continue;
        }
        const QString purchaseId = purchaseIdOf(item.kind, item.id);
        const int price = *cost;
        QCoro::Task<GameProgressService::PurchaseOutcome> purchase = progress_.buyItem(purchaseId, price);
        const GameProgressService::PurchaseOutcome outcome = co_await std::move(purchase);
        // The page can be destroyed while the purchase is pending, and every later step uses its
        // members.
        if (!self) co_return;
        if (outcome == GameProgressService::PurchaseOutcome::notSaved) {
            // Nothing of it was kept: the page stays as the pupil left it, to try again.
            saving_ = false;
            QCoro::Task<void> telling = tellNotSaved(name);
            co_await std::move(telling);
            co_return;
        }
        // An outcome other than bought is no refusal when the player already has the item; it then
        // stays on. Otherwise it comes off and its name is kept for the notice.
        if (outcome != GameProgressService::PurchaseOutcome::bought && !progress_.hasItem(purchaseId)) {
            config = takeOff(config, item);
            refused << name;
        }
    }
    // The page now shows what is really about to be stored, without the refused items.
    _config = config.copyWith();
    preview_->setConfig(_config);
    refreshOptions();
    bool stored = true;
    // The handler touches only local values, because the page may be gone when the failure
    // arrives. The guard is tested after both paths.
    try {
        QCoro::Task<void> saving = onSave_(config);
        co_await std::move(saving);
    } catch (const std::exception& e) {
        stored = false;
        debugLog(QStringLiteral("Avatar builder: the avatar was not stored: ") + QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    saving_ = false;
    if (!stored) co_return;  // the page stays open
    refused_ = refused;
    // The notice lies over this page, so it has to be answered before the page closes, and the
    // page may vanish during that wait too.
    if (!refused.isEmpty()) {
        QCoro::Task<void> telling = tellRefused(refused);
        co_await std::move(telling);
        if (!self) co_return;
    }
    closePage(true);
}

}  // namespace quillon
