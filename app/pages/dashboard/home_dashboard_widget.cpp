/*
 * Runs the home in one of two forms, chosen by the deployment: a sidebar beside one embedded page,
 * or a single body (the assessment home or the world map) whose taps open routes. rebuild() is the
 * centre of both: the constructor, a change of the app state, a sidebar tap and the end of a page
 * opened from here all lead to it. It makes what is missing and refreshes what is there. Functions
 * set through the static setters are shared by the whole process and go before the built-in pages,
 * update check and polling stop.
 */
#include "app/pages/dashboard/home_dashboard_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/page_background/page_background.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/pages/dashboard/assessment_home.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/quill/composition/composition_widget.h"
#include "app/pages/quill/oral/oral_widget.h"
#include "app/pages/shells/page_frame.h"
#include "app/pages/shells/page_shells.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/services/update_check/app_update_checker.h"

#include <QPainter>
#include <QRandomGenerator>

namespace quillon {

namespace {

// Held in functions so that they exist from their first use, whatever the order in which static
// objects are made. An empty entry means the built-in page.
std::array<HomeDashboardWidget::PageBuilder, 4>& builders() {
    static std::array<HomeDashboardWidget::PageBuilder, 4> b;
    return b;
}
std::function<void()>& stopPolling() {
    static std::function<void()> f;
    return f;
}
std::function<void(QWidget*)>& updateCheck() {
    static std::function<void(QWidget*)> f;
    return f;
}

// Away from a localized widget tree `of` throws, and the current localizations serve instead.
LWLocalizations localizationsAt(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}

// The content area: paints the app state's background decoration.
class ContentArea : public QWidget {
public:
    // The state is held by reference and read at each paint, so it must outlive this widget.
    ContentArea(const LWAppState& state, QWidget* parent) : QWidget(parent), state_(state) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PageBackground::decorationAt(state_, this).paint(p, rect());
    }

private:
    const LWAppState& state_;
};

}  // namespace

// An index outside 0 to 3 is ignored. The builder is looked up when a page is made, so a page
// already made stays as it is, and an empty builder brings the built-in page back. The
// learning-card edition does not use these.
void HomeDashboardWidget::setPageBuilder(int index, PageBuilder builder) {
    if (index >= 0 && index < 4) builders()[index] = std::move(builder);
}

// The names follow the order of the sidebar's entries. An index out of range gives the first name,
// just as rebuild() falls back to the first entry.
QString HomeDashboardWidget::pageName(int index, bool learningCardEdition) {
    if (learningCardEdition) {
        static const char* names[6] = {"LearnPage",     "ReadBookControl", "DailyChallengeWidget",
                                       "GameHubWidget", "MyWorldPage",     "SettingsWidget"};
        return QString::fromLatin1(names[(index >= 0 && index < 6) ? index : 0]);
    }
    static const char* names[4] = {"OralWidget", "CompositionWidget", "OralAnswerTestWidget", "SettingsWidget"};
    return QString::fromLatin1(names[(index >= 0 && index < 4) ? index : 0]);
}

void HomeDashboardWidget::setStopStatusPolling(std::function<void()> stop) { stopPolling() = std::move(stop); }
void HomeDashboardWidget::setUpdateCheck(std::function<void(QWidget*)> check) { updateCheck() = std::move(check); }

HomeDashboardWidget::HomeDashboardWidget(HomeServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      edition_(homeEditionOf(services_.settings.deployment)),
      layout_(homeLayoutOf(services_.settings.deployment)) {
    // The edition and layout above are read from services_, since the parameter has been moved
    // from; services_ must therefore be declared before them in the class.
    setObjectName(QStringLiteral("HomeDashboardWidget"));
    _model = createModel<HomeDashboardModel>(this);
    // Drawn once for each home, so the tip stays the same through repaints and changes of
    // language. tipText folds the number into its range.
    _tipIndex = int(QRandomGenerator::global()->bounded(100));
    content_ = new ContentArea(services_.settings.appState, this);
    content_->setObjectName(QStringLiteral("homeContent"));
    sidebar_ = new HomeSidebar(services_.frames, this);
    connect(sidebar_, &HomeSidebar::entryTapped, this, &HomeDashboardWidget::selectEntry);
    // The content starts where the sidebar ends, so a new sidebar width moves the page and its
    // banner as well.
    connect(sidebar_, &HomeSidebar::widthChanged, this, &HomeDashboardWidget::layoutContent);
    // Both widgets exist in this form too, merely hidden, so code that uses them needs no null
    // check.
    if (layout_ == HomeLayout::portraitLandscape) {
        sidebar_->hide();
        content_->hide();
    }
    watchAppState(this, services_.settings.appState, [this] { rebuild(); });
    rebuild();

    afterFirstFrame(this, [this] {
        // A check set from outside replaces the built-in one; without it, no checker in the
        // services means no check.
        if (updateCheck()) {
            updateCheck()(this);
            return;
        }
        AppUpdateChecker* updates = services_.updates;
        if (!updates) return;
        // Not awaited: the checker shows its own dialog and swallows its failures.
        [](QPointer<QWidget> home, AppUpdateChecker* checker) -> QCoro::Task<void> {
            // The home and the checker come as parameters, not captures: the lambda itself is gone
            // once the call returns, while parameters live on in the coroutine. The QPointer tells
            // whether the home still exists when the check starts.
            if (home) co_await checker->check(home, QStringLiteral("quillon"));
        }(this, updates);
    });
}

HomeDashboardWidget::~HomeDashboardWidget() {
    // The embedded pages hold the Learn page's fields and the services: they go first.
    delete body_.data();
    delete banner_.data();
    delete page_.data();
    // The page just deleted may also be in this map, if it was shown, left and shown again. The
    // entry is a QPointer and is null by now, so nothing is deleted twice.
    for (const QPointer<QWidget>& kept : std::as_const(keptPages_)) delete kept.data();
    // A function set from outside takes the place of the room service's own stop; only one of the
    // two runs.
    if (stopPolling())
        stopPolling()();
    else if (services_.settings.room)
        services_.settings.room->stopStatusPolling();
    if (_model) _model->maybeDispose();
}

// A position in this list is the entry index that buildWebNavContent, pageName and separatorsAbove
// work with, so a new entry has to be added to each of them and to entryCount(). The labels are
// fixed when the list is made, which is why rebuild() hands the sidebar a new one each time.
QList<WebNavItem> HomeDashboardWidget::getWebNavItems(bool learningCardEdition) const {
    const LWLocalizations loc = localizationsAt(this);
    auto t = [&](const char* en, const char* zh) {
        return loc.getVariableText(QString::fromUtf8(en), QString::fromUtf8(zh));
    };
    const auto icon = [](const char* name) { return MaterialIcons::icon(QString::fromLatin1(name)); };
    if (learningCardEdition)
        return {
            {icon("auto_awesome"), t("Learn", "学习"), QStringLiteral("assets/images/flipcard.png"),
             QColor(255, 154, 162)},
            {icon("menu_book"), t("Read Book", "读书"), std::nullopt, QColor(255, 218, 185)},
            {icon("bolt"), t("Daily Challenge", "每日挑战"), std::nullopt, QColor(199, 206, 234)},
            {icon("sports_esports"), t("Games", "游戏中心"), std::nullopt, QColor(181, 234, 215)},
            {icon("pets"), t("My World", "我的世界"), std::nullopt, QColor(174, 217, 224)},
            {icon("settings"), t("Settings", "设置"), std::nullopt, QColor(226, 240, 203)},
        };
    return {
        {MaterialIcons::icon(QStringLiteral("record_voice_over")), t("Oral", "口语练习"),
         QStringLiteral("assets/images/oral.png"), QColor(255, 218, 185)},
        {MaterialIcons::icon(QStringLiteral("edit")), t("Composition", "作文"),
         QStringLiteral("assets/images/composition.png"), QColor(181, 234, 215)},
        {MaterialIcons::icon(QStringLiteral("mic")), t("Oral Test", "口语测试"),
         QStringLiteral("assets/images/oralexam.png"), QColor(199, 206, 234)},
        {MaterialIcons::icon(QStringLiteral("settings")), t("Settings", "设置"), std::nullopt, QColor(226, 240, 203)},
    };
}

QList<int> HomeDashboardWidget::separatorsAbove(bool learningCardEdition) {
    if (learningCardEdition) return {kGamesEntry, 5};
    return {3};
}

int HomeDashboardWidget::entryCount() const { return isLearningCardEdition() ? 6 : 4; }

// Null while another page, or none, is shown.
LearnPage* HomeDashboardWidget::learnPage() const { return qobject_cast<LearnPage*>(page_.data()); }

// Opens the page of a feature key over the home and returns true only if a new page really came to
// the top. An unknown key or a home without a router above it gives false and changes nothing.
bool HomeDashboardWidget::navigateToFeature(const QString& key) {
    // The feature keys and the routes of their pages; My World has no route.
    static const QHash<QString, QString> routes = {
        {QStringLiteral("Card"), QStringLiteral("Card")},
        {QStringLiteral("WritePad"), QStringLiteral("WritePad")},
        {QStringLiteral("GameHub"), QStringLiteral("GameHub")},
        {QStringLiteral("Composition"), QStringLiteral("Composition")},
        {QStringLiteral("OralAnswerTest"), QStringLiteral("OralAnswerTest")},
        {QStringLiteral("Oral"), QStringLiteral("Oral")},
        {QStringLiteral("Settings"), QStringLiteral("Settings")},
        {QStringLiteral("Book"), QStringLiteral("Book")},
    };
    const bool myWorld = key == QLatin1String("MyWorld");
    const auto route = routes.constFind(key);
    if (!myWorld && route == routes.constEnd()) return false;
    LWRouter* router = nullptr;
    try {
        router = LWRouter::of(this);
    } catch (const std::logic_error&) {
        return false;
    }
    LWNavigator* navigator = router->navigator();
    // Remembered to tell afterwards whether anything was opened.
    QWidget* before = navigator->currentWidget();
    if (myWorld) {
        // Without a factory a placeholder stands in, so the tap still opens a page.
        QWidget* page = services_.learning.makeMyWorld
                            ? services_.learning.makeMyWorld(nullptr)
                            : new PlaceholderPage(QStringLiteral("MyWorld"), QStringLiteral("MyWorldPage"));
        navigator->push(QStringLiteral("MyWorld"), page);
    } else {
        router->pushNamed(*route);
    }
    // The same page on top means that nothing was opened, and connecting to it would tie the
    // refresh to the wrong page. The connection has the home as its context, so it ends if the
    // home goes first.
    QWidget* pushed = navigator->currentWidget();
    if (!pushed || pushed == before) return false;
    // Back on the home: show it afresh.
    connect(pushed, &QObject::destroyed, this, [this] { rebuild(); });
    return true;
}

// The index is stored as it comes; rebuild() checks its range when it uses it.
void HomeDashboardWidget::selectEntry(int index) {
    _selectedNavIndex = index;
    rebuild();
}

QWidget* HomeDashboardWidget::buildLearningContent(int index) {
    const LearningHomeServices& l = services_.learning;
    // A missing factory gives a plain page with the control's name, so the entry still shows
    // something.
    const auto made = [this](const std::function<QWidget*(QWidget*)>& make, const char* name) {
        return make ? make(content_) : plainControlPage(QString::fromLatin1(name), content_);
    };
    switch (index) {
    case 1: return made(l.makeReader, "ReadBookControl");
    case 2: return made(l.makeDailyChallenge, "DailyChallengeWidget");
    case 3: return made(l.makeGameHub, "GameHubWidget");
    case 4:
        return l.makeMyWorld ? l.makeMyWorld(content_)
                             : new PlaceholderPage(QStringLiteral("MyWorld"), QStringLiteral("MyWorldPage"), content_);
    case 5: return buildSettingsPage(services_.settings, content_);
    // Entry 0, and any index not listed above.
    default: return new LearnPage(learn_, services_.learning, services_.settings.appState, content_);
    }
}

// Makes a new page on the content area at each call; reusing kept pages is the work of rebuild().
// In the assessment edition a builder set from outside goes before the built-in page.
QWidget* HomeDashboardWidget::buildWebNavContent(bool learningCardEdition, int index) {
    if (learningCardEdition) return buildLearningContent(index);
    if (index < 0 || index > 3) index = 0;
    if (const PageBuilder& b = builders()[index]) return b(content_);
    if (index == 0) return new OralWidget(services_.settings.appState, services_.speech, {}, content_);
    if (index == 1) return new CompositionWidget(services_.settings.appState, {}, content_);
    if (index == 2) return buildOralAnswerTestPage(content_);
    return buildSettingsPage(services_.settings, content_);
}

// Brings the home up to date and may be called at any time. With an unchanged entry the page
// stays, with what was typed on it, and is just refreshed.
void HomeDashboardWidget::rebuild() {
    if (layout_ == HomeLayout::portraitLandscape) {
        rebuildLayouts();
        return;
    }
    const bool learning = isLearningCardEdition();
    // An index out of range, such as 5 in the edition with four entries, shows the first entry.
    const int index = (_selectedNavIndex >= 0 && _selectedNavIndex < entryCount()) ? _selectedNavIndex : 0;
    sidebar_->setItems(getWebNavItems(learning), index, title(), separatorsAbove(learning));
    // Another entry: its page takes the place. The assessment edition's pages
    // are kept, hidden, with what was typed on them, for as long as the home
    // lives; the learning-card edition's are made anew (the Learn page's
    // fields live in the home).
    if (!page_ || index != shownIndex_) {
        if (page_) {
            page_->hide();
            // Deleted later, so that a call still running inside the page can finish.
            if (learning)
                page_->deleteLater();
            else
                keptPages_[shownIndex_] = page_;
        }
        // Going from entry 0 to 3 and back keeps page 0 under its index and finds the same widget
        // here. An entry not opened before gives null and its page is made below.
        page_ = learning ? nullptr : keptPages_.value(index);
        if (!page_) page_ = buildWebNavContent(learning, index);
        shownIndex_ = index;
        // Placed before it shows, so that it first lays itself out at its real size.
        layoutContent();
        page_->show();
    } else if (LearnPage* learn = learnPage()) {
        // The same entry again: the Learn page updates itself in place.
        learn->rebuild();
    }
    // The panda banner lies over the game hub only; a tap opens My World.
    const bool wantBanner = learning && index == kGamesEntry && bool(services_.learning.makeBanner);
    if (wantBanner && !banner_) {
        // The banner's tap holds a guarded pointer, so it does nothing once the home is gone.
        QPointer<HomeDashboardWidget> self(this);
        banner_ = services_.learning.makeBanner(
            false,
            [self] {
                if (self) self->navigateToFeature(QStringLiteral("MyWorld"));
            },
            content_);
        if (banner_) banner_->show();
    } else if (!wantBanner && banner_) {
        banner_->hide();
        banner_->deleteLater();
        // Cleared at once, although the widget is deleted later, so that the next visit to the
        // games makes a new banner.
        banner_ = nullptr;
    }
    // Needed again after the call above, because the banner was made or removed since then.
    layoutContent();
    update();
    content_->update();
    if (page_) page_->update();
}

// Places everything for the current size. The sidebar's width comes first, the page follows from
// what is left, and the banner follows from the page.
void HomeDashboardWidget::layoutContent() {
    if (layout_ == HomeLayout::portraitLandscape) {
        if (body_) body_->setGeometry(rect());
        return;
    }
    const int sw = sidebar_->width();
    sidebar_->setGeometry(0, 0, sw, height());
    // A window narrower than the sidebar leaves a width of 0, not a negative one.
    content_->setGeometry(sw, 0, qMax(0, width() - sw), height());
    if (!page_) return;
    int w = content_->width();
    int x = 0;
    // On tablets and up the page stops growing at the limit and is centred: with 200 px to spare
    // it starts at 100.
    if (ResponsiveContextX::isTabletUp(this) && w > kMaxContentWidth) {
        x = (w - kMaxContentWidth) / 2;
        w = kMaxContentWidth;
    }
    page_->setGeometry(x, 0, w, content_->height());
    placeBanner();
}

QString HomeDashboardWidget::tipText(int index, bool chinese) {
    static const char16_t* const tips[kTipCount][2] = {
        {u"Begin with Oral Practice to improve pronunciation, then test your skills with Oral Test.",
         u"从口语练习开始提高发音，然后通过口语测试检验技能。"},
        {u"Write a short composition every day — even 2-3 sentences helps build fluency.",
         u"每天写一篇短作文——即使2-3个句子也有助于提高流利度。"},
        {u"Listen carefully to the pronunciation examples in Oral Practice and try to mimic the tones.",
         u"仔细听口语练习中的发音示范，尝试模仿声调。"},
        {u"Use the Oral Test to identify which tones you find most challenging.", u"用口语测试来发现你觉得最难的声调。"},
        {u"Try recording yourself and comparing with the example — your ears are your best teacher!",
         u"试着录下自己的声音并与示范对比——你的耳朵是最好的老师！"},
        {u"Practice makes perfect: repeat oral exercises multiple times for best results.",
         u"熟能生巧：多次重复口语练习以获得最佳效果。"},
    };
    // In C++ the remainder of a negative number is negative, so the count is added and the
    // remainder taken again: -1 gives the last tip.
    const int i = ((index % kTipCount) + kTipCount) % kTipCount;
    return QString::fromUtf16(tips[i][chinese ? 1 : 0]);
}

// Both languages use the same index, so a change of language shows the same tip translated.
QString HomeDashboardWidget::randomTip() const {
    const LWLocalizations loc = localizationsAt(this);
    return loc.getVariableText(tipText(_tipIndex, false), tipText(_tipIndex, true));
}

// An empty widget of size 0 by 0 that fills the world map's slot for this button without taking
// room. It has no parent, so whoever receives it has to take it over.
QWidget* HomeDashboardWidget::buildGroupClassroomActionButton() {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("groupClassroomAction"));
    slot->setFixedSize(0, 0);
    return slot;
}

QWidget* HomeDashboardWidget::buildWorldMap() {
    QPointer<HomeDashboardWidget> self(this);
    // The lambda keeps the bare pointer to the key, which works because each key passed here is a
    // string literal and lives as long as the program. The guarded pointer covers a tap that comes
    // after the home is gone.
    const auto feature = [self](const char* key) {
        return [self, key] {
            if (self) self->navigateToFeature(QString::fromLatin1(key));
        };
    };
    WorldMapActions actions;
    actions.onOpenCards = feature("Card");
    actions.onOpenWritePad = feature("WritePad");
    actions.onOpenBooks = feature("Book");
    actions.onOpenGameHub = feature("GameHub");
    actions.onOpenSettings = feature("Settings");
    // This opens through the learning services, not through a route, and does nothing when they
    // offer no such function.
    actions.onOpenDailyMissions = [self] {
        if (self && self->services_.learning.openDailyMissions) self->services_.learning.openDailyMissions(self);
    };
    actions.onOpenMyWorld = feature("MyWorld");
    if (services_.learning.makeWorldMap)
        return services_.learning.makeWorldMap(std::move(actions), buildGroupClassroomActionButton(), this);
    return new PlaceholderPage(QStringLiteral("WorldMap"), QStringLiteral("WorldMapHome"), this);
}

// The body is made on the first call and kept; later calls just refresh it.
void HomeDashboardWidget::rebuildLayouts() {
    if (!body_) {
        if (isLearningCardEdition()) {
            body_ = buildWorldMap();
        } else {
            QPointer<HomeDashboardWidget> self(this);
            AssessmentHome::Host host;
            // A pointer into the home's own services; the destructor deletes the body before they
            // go.
            host.appState = &services_.settings.appState;
            host.navigate = [self](const QString& key) {
                if (self) self->navigateToFeature(key);
            };
            host.tip = [self] { return self ? self->randomTip() : QString(); };
            host.makeBanner = services_.learning.makeBanner;
            body_ = new AssessmentHome(std::move(host), this);
        }
        // The size is set before the body shows, so that the assessment home, which makes its
        // children on a resize event, starts with the real area.
        body_->setGeometry(rect());
        body_->show();
    }
    // Texts and looks follow the language and theme of the moment.
    if (auto* assessment = qobject_cast<AssessmentHome*>(body_.data())) assessment->rebuild();
    // For the world map this loop is the whole refresh of its child widgets.
    for (QWidget* w : body_->findChildren<QWidget*>()) w->update();
    body_->update();
}

void HomeDashboardWidget::placeBanner() {
    if (!banner_ || !page_) return;
    // A banner that sizes itself (the panda's is fixed to its content) has no
    // size hint: its own size places it.
    QSize size = banner_->sizeHint();
    if (!size.isValid()) size = banner_->size();
    // A banner larger than the page is cut down to the page's size.
    size = size.boundedTo(page_->size());
    const QRect page = page_->geometry();
    // QRect's right() is one less than the edge. A page from 100 with a width of 800 gives 899, so
    // the 1 added makes 900, from which the margin and the banner's width are taken.
    banner_->setGeometry(page.right() + 1 - kBannerRight - size.width(), page.top() + kBannerTop, size.width(),
                         size.height());
    // The page is a sibling of the banner on the content area and could otherwise cover it.
    banner_->raise();
}

void HomeDashboardWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Places the children for the new size without making or refreshing pages.
    layoutContent();
}

void HomeDashboardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The ground below the children; in the sidebar form the content area paints its own
    // decoration over it.
    p.fillRect(rect(), LoomworkTheme::of(this).secondaryBackground());
}

}  // namespace quillon

#include "moc_home_dashboard_widget.cpp"
