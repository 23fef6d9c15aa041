#pragma once
// The home a user works from: the sidebar on the left and, on the right, the
// page of the selected entry on the app state's background (at most 1200 px
// wide and centred on a tablet-sized window). Each entry's page is made when
// the entry is first chosen and kept, hidden while another entry is shown,
// for as long as the home lives: what was typed on it is there on coming
// back (the learning-card edition's pages are made anew). The home rebuilds on every notification of the app state, runs the
// update check once after its first frame, and stops the room client's status
// polling when it goes.
//
// Which edition's entries it shows comes from the deployment settings when
// the home is built (home_edition.h), and so does its layout (home_layout.h):
// with the portrait and landscape layouts there is no sidebar; the
// learning-card edition's home is the world map, the assessment edition's
// its header, feature cards and quick tip, and the features are pages
// pushed over the home, which rebuilds when they close. The learning-card edition embeds the
// Learn page, the reader, the daily challenge, the game hub, My World and
// the settings, and lays the panda banner over the game hub.

#include "app/loomwork/models/loomwork_model.h"
#include "app/pages/dashboard/home_edition.h"
#include "app/pages/dashboard/home_layout.h"
#include "app/pages/dashboard/learn_page.h"
#include "app/pages/dashboard/learning_home_services.h"
#include "app/pages/dashboard/web_nav_item.h"
#include "app/pages/settings/settings_services.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace quillon {

class AppUpdateChecker;
class FrameClock;
class HomeSidebar;
class HomeDashboardWidget;
namespace speech {
class SpeechToTextService;
}

// What the home works with: the Oral and Composition entries on the app
// state, the Settings entry on all of `settings`; the room client's status
// poll stops when the home goes.
struct HomeServices {
    SettingsServices settings;
    // Drives the sidebar's motions; none: the sidebar's own system frame clock.
    FrameClock* frames = nullptr;
    // Runs the update check after the home's first frame; none: no check.
    AppUpdateChecker* updates = nullptr;
    // Asked for the speech session the Oral entry records on; empty: its
    // recordings say the recogniser is not set up.
    std::function<speech::SpeechToTextService&()> speech = {};
    // The pages of the learning-card edition.
    LearningHomeServices learning = {};
};

class HomeDashboardModel : public LoomworkModel<HomeDashboardWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

class HomeDashboardWidget : public QWidget {
    Q_OBJECT
public:
    // Fixed when the program is built.
    static constexpr bool useSidebarLayout = true;
    static constexpr int kMaxContentWidth = 1200;
    static constexpr int kGamesEntry = 3;
    // The banner over the game hub: this far from the top and right edges.
    static constexpr int kBannerTop = 10;
    static constexpr int kBannerRight = 12;

    using PageBuilder = std::function<QWidget*(QWidget* parent)>;
    // The page of entry 0..3 (Oral, Composition, Oral Test, Settings); an
    // unset builder shows a plain page with the page's name.
    static void setPageBuilder(int index, PageBuilder builder);
    static QString pageName(int index, bool learningCardEdition = false);
    // Runs when a home goes away instead of stopping the given room client's server-status poll.
    static void setStopStatusPolling(std::function<void()> stop);
    // Runs once after a home's first frame instead of the given update checker's check.
    static void setUpdateCheck(std::function<void(QWidget*)> check);

    explicit HomeDashboardWidget(HomeServices services, QWidget* parent = nullptr);
    ~HomeDashboardWidget() override;

    bool isLearningCardEdition() const { return edition_ == HomeEdition::learningCard; }
    HomeLayout homeLayout() const { return layout_; }
    // The whole home in the portrait and landscape layouts (the world map or
    // the assessment edition's home); none with the sidebar.
    QWidget* layoutBody() const { return body_; }
    // The quick tip at _tipIndex modulo 6, in the language shown now.
    QString randomTip() const;
    static QString tipText(int index, bool chinese);
    static constexpr int kTipCount = 6;
    QList<WebNavItem> getWebNavItems(bool learningCardEdition) const;
    // The entries with a separator above them.
    static QList<int> separatorsAbove(bool learningCardEdition);
    int selectedNavIndex() const { return _selectedNavIndex; }
    // What a tap on entry i does.
    void selectEntry(int index);
    HomeSidebar* sidebar() const { return sidebar_; }
    QWidget* contentArea() const { return content_; }
    QWidget* embeddedPage() const { return page_; }
    int tipIndex() const { return _tipIndex; }
    static QString title() { return QStringLiteral("Quillon"); }
    // Pushes the page of a feature key ("Card", "WritePad", "GameHub",
    // "Composition", "OralAnswerTest", "Oral", "Settings", "MyWorld", "Book")
    // over the home; the home rebuilds when it closes. Any other key does
    // nothing. Answers whether a page was pushed.
    bool navigateToFeature(const QString& key);
    // The panda banner over the game hub; none on any other entry.
    QWidget* banner() const { return banner_; }
    // The Learn page's fields and, while Learn is shown, the page.
    LearnPageState& learnState() { return learn_; }
    LearnPage* learnPage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void layoutContent();
    QWidget* buildWebNavContent(bool learningCardEdition, int index);
    QWidget* buildLearningContent(int index);
    int entryCount() const;
    void placeBanner();
    void rebuildLayouts();
    QWidget* buildWorldMap();
    // The world map's classroom slot: an empty box of no size.
    QWidget* buildGroupClassroomActionButton();

    HomeServices services_;
    HomeEdition edition_ = HomeEdition::assessment;
    HomeLayout layout_ = HomeLayout::sidebar;
    QPointer<QWidget> body_;
    std::shared_ptr<HomeDashboardModel> _model;
    int _tipIndex = 0;
    int _selectedNavIndex = 0;
    int shownIndex_ = -1;
    HomeSidebar* sidebar_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<QWidget> page_;
    // The pages of the entries not shown now, by entry.
    QHash<int, QPointer<QWidget>> keptPages_;
    QPointer<QWidget> banner_;
    LearnPageState learn_;
};

}  // namespace quillon
