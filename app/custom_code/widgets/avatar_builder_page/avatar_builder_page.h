#pragma once
// The avatar builder: a live preview beside (landscape) or above (portrait)
// a folding panel of tabs, one per option category. Every edit goes to a
// working copy; paid items the pupil does not own can be tried on while the
// coins cover them with the other picks still worn, and are bought only on
// Save. Save buys, in turn, each pick the avatar still wears, takes off any
// the progress service refuses (and says which), hands the configuration to
// `onSave` and closes with a result. Leaving any other way buys nothing.
//
// The page listens to the accessory image source while it is open, so
// downloaded characters and accessories appear as they arrive, and starts
// its load when it has not run yet.

#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_rules.h"
#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace quillon {

class AccessoryImageSource;
class BuilderPanelHeader;
class BuilderPreview;
class GameProgressService;

class AvatarBuilderPage : public QWidget {
public:
    using OnSave = std::function<QCoro::Task<void>(AvatarConfig config)>;

    AvatarBuilderPage(AvatarConfig config, OnSave onSave, GameProgressService& progressService,
                      AccessoryImageSource* images, QWidget* parent = nullptr);
    ~AvatarBuilderPage() override;

    // Told true after a completed Save, just before the page closes. Leaving
    // with the back arrow or the system's back tells nothing.
    std::function<void(bool saved)> onClosed;

    const AvatarConfig& workingConfig() const { return _config; }
    const QList<PendingItem>& pendingItems() const { return _pendingItems; }
    const QList<AvatarCategory>& visibleCategories() const { return _visibleCategories; }
    int selectedTab() const { return tabIndex_; }
    // Counts the tab controllers made: a new one selects Costumes.
    int tabControllerGeneration() const { return tabGeneration_; }
    bool panelCollapsed() const { return _panelCollapsed; }
    void setPanelCollapsed(bool collapsed);
    bool isLandscape() const { return landscape_; }
    bool isCompact() const { return compact_; }
    // The names of the items the last Save could not pay for, taken off.
    const QStringList& refusedAtSave() const { return refused_; }

    BuilderPreview* preview() const { return preview_; }
    BuilderPanelHeader* panelHeader() const { return header_; }
    QWidget* tabPages() const;
    // The panel's fold, which a test pauses and moves by hand.
    QVariantAnimation* panelAnimation() { return &panelAnim_; }
    // A tab's options, brought up to date first; none when the tab is not shown.
    OptionListView* optionsOf(AvatarCategory category);
    QPushButton* saveButton() const { return save_; }
    QToolButton* backButton() const { return back_; }
    void selectTab(int index);

    QCoro::Task<void> _handleSave();

    // The preview's size for a layout and panel state.
    static QSize previewSize(bool landscape, bool compact, bool collapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString _t(const char* en, const char* zh) const;
    QString _t(const QString& en, const QString& zh) const;
    bool isDark() const;
    void _update(const std::function<void()>& change);
    void _rebuildTabController();
    void _onImageServiceUpdate();
    void buildChrome();
    void rebuildTabPages();
    void refreshOptions();
    void refreshTab(int index);
    QList<OptionEntry> _buildCategoryOptions(AvatarCategory category, bool dark);
    QList<OptionEntry> _buildGenderOptions(bool dark);
    QList<OptionEntry> _buildFaceOptions(bool dark);
    QList<OptionEntry> _buildHairOptions(bool dark);
    QList<OptionEntry> _buildTopOptions(bool dark);
    QList<OptionEntry> _buildBottomOptions(bool dark);
    QList<OptionEntry> _buildShoeOptions(bool dark);
    QList<OptionEntry> _buildCostumesOptions(bool dark);
    QList<OptionEntry> _buildAccessoriesOptions(bool dark);
    OptionEntry shopCard(const QString& key, const QString& emoji, const QString& title, const QString& subtitle,
                         QColor accent, int cost, CostumeStatus status, std::function<void(int)> tap) const;
    void pickPaid(PendingItem item, const std::function<void()>& change);
    void relayout(bool animate);
    void closePage(bool saved);
    QCoro::Task<void> tellRefused(QStringList names);
    // A purchase that could not be written: nothing was bought or paid.
    QCoro::Task<void> tellNotSaved(QString name);
    QCoro::Task<void> tell(QString title, QString text);

    AvatarConfig _config;
    OnSave onSave_;
    GameProgressService& progress_;
    AccessoryImageSource* images_;
    Watchable::ListenerId imagesListener_ = 0;
    QList<PendingItem> _pendingItems;
    bool _panelCollapsed = false;
    QList<AvatarCategory> _visibleCategories;
    int tabIndex_ = 0;
    int tabGeneration_ = 0;
    QStringList refused_;
    bool saving_ = false;

    bool dark_ = false;
    bool landscape_ = true;
    bool compact_ = false;
    QWidget* topBar_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* save_ = nullptr;
    BuilderPreview* preview_ = nullptr;
    BuilderPanelHeader* header_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<QScrollArea*> scrolls_;
    QList<OptionListView*> lists_;
    QList<AvatarCategory> shownCategories_;  // the tabs `lists_` were made for
    QList<bool> stale_;  // per tab: its options wait for a refresh
    QVariantAnimation panelAnim_;
    double panelOpen_ = 1;  // 1 open, 0 folded; animated between
    QPointF swipeFrom_;
};

}  // namespace quillon
