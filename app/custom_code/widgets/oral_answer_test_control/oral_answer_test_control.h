#pragma once
// The "Oral Test" screen: a pupil picks a video (a YouTube search, a topic of
// the maker's list, a pasted address or a local file), gets questions about it, answers them by
// typing or speaking, and has all answers assessed at once. The screen shows
// the state of the flows in oral_exam_flows.h and forwards its buttons to
// them: a header, then the two-column layout on a window whose shorter side
// is 600 or more, else the stacked layout (video section, answer-section
// toggle, answer area).
//
// The screen is rebuilt when what it shows changes shape; while the pupil
// types, only colours and counts follow, so a field keeps its focus.

#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillon {

class LWAppState;
class YouTubeThumbnailBox;

class OralAnswerTestControl : public QWidget, private oral_exam::OralExamView {
    Q_OBJECT
public:
    // Makes the screen's collaborators for the screen being built (its
    // notices and dialogs go to that screen's window).
    using ServicesFor = std::function<std::shared_ptr<oral_exam::OralExamServices>(QWidget* screen)>;

    // `services` must give collaborators. The app state must outlive the screen.
    OralAnswerTestControl(double width, double height, std::function<void()> onHome, const ServicesFor& services,
                          LWAppState& appState, QWidget* parent = nullptr);
    // The same with collaborators made beforehand.
    OralAnswerTestControl(double width, double height, std::function<void()> onHome,
                          std::shared_ptr<oral_exam::OralExamServices> services, LWAppState& appState,
                          QWidget* parent = nullptr);
    ~OralAnswerTestControl() override;

    oral_exam::OralExamFlows& flows() const { return *flows_; }
    bool isTwoColumnLayout() const { return twoColumns_; }
    // The stacked layout's fixed video-section height; -1 for its natural height or none.
    double videoSectionHeight() const { return videoHeight_; }
    // Builds what changed now instead of after the current event.
    void refreshNow();
    // How often the screen was built anew (it stays quiet while nothing changes).
    int buildCount() const { return builds_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString languageCode() const override;
    void setAppLanguage(const QString& code) override;

    QString t(const QString& en, const QString& zh) const { return flows_->t(en, zh); }
    void scheduleRefresh();
    QString shapeKey() const;
    void rebuild();
    void updateInPlace();
    void updateField(int index);
    // Keeps the player's picture out of the parts that are deleted.
    void parkVideoView();

    QWidget* buildHeader();
    QWidget* buildVideoTab();
    QWidget* buildLeftPanel();
    QWidget* buildVideoSection(bool setupOrCollapsed);
    QWidget* buildSourceControls(QWidget* parent);
    QWidget* buildSourceModeSelector();
    QWidget* buildTopicListMode();
    QWidget* buildCustomUrlMode();
    QWidget* buildUploadMode();
    // The YouTube search view (oral_answer_test_search.cpp).
    QWidget* buildSearchMode();
    QWidget* buildSearchKeywordsRow(bool tablet);
    QWidget* buildSearchCriteriaPanel();
    QWidget* buildSearchResultsPanel(double heightCap, bool isTablet);
    QWidget* buildSearchSuggestions();
    QWidget* buildPlaylistCard(const oral_exam::YouTubePlaylistResult& playlist);
    QWidget* buildVideoRow(const oral_exam::YouTubeSearchResult& video, bool related);
    QWidget* buildRelatedSection(bool isTablet);
    // The content in a scrolling box of its own height, at most heightCap.
    QWidget* cappedBox(QWidget* content, double heightCap, const QString& name);
    YouTubeThumbnailBox* thumbnailBox(const QString& address, const QString& icon, QWidget* parent);
    QCoro::Task<void> loadThumbnail(QString address);
    QWidget* buildPreview(bool tablet);
    QWidget* buildDirectPlayer();
    QWidget* buildEmbedErrorBanner();
    QWidget* buildPlayerActions();
    QWidget* buildAnswerToggleBar();
    QWidget* buildSetupBody(bool shortArea);
    QWidget* buildActionBar();
    QWidget* buildQuestionsList(bool allAtOnce);
    QWidget* buildQuestionCard(int index);
    QWidget* buildFlipTabStrip();
    QWidget* buildOverallFace();
    QPushButton* generateButton(bool compact);

    LWAppState& appState_;
    double width_;
    double height_;
    std::function<void()> onHome_;
    std::shared_ptr<oral_exam::OralExamServices> services_;
    std::unique_ptr<oral_exam::OralExamFlows> flows_;

    QVBoxLayout* root_ = nullptr;
    QPointer<QWidget> tab_;
    QPointer<QWidget> header_;
    QString builtKey_;
    bool refreshPending_ = false;
    bool started_ = false;
    bool twoColumns_ = false;
    double videoHeight_ = -1;
    // The width the source controls are laid out in.
    int sourcePanelWidth_ = 400;
    bool settingField_ = false;
    int listenerId_ = -1;
    int builds_ = 0;

    // What updateInPlace keeps current.
    QMap<int, QPointer<QLabel>> badges_;
    QMap<int, QPointer<QLabel>> questionLabels_;
    QMap<int, QPointer<QPlainTextEdit>> answerEdits_;
    QMap<int, QPointer<QPlainTextEdit>> questionEdits_;
    QPointer<QPushButton> submitButton_;
    QPointer<QWidget> progressBar_;

    // Thumbnails by address: loaded, failed, being loaded and the boxes waiting for them.
    QHash<QString, QImage> thumbnails_;
    QSet<QString> failedThumbnails_;
    QSet<QString> loadingThumbnails_;
    QMultiHash<QString, QPointer<YouTubeThumbnailBox>> waitingThumbnails_;
};

}  // namespace quillon
