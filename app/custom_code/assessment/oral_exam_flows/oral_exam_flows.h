#pragma once
// The video oral exam without any widget: start-up and restore of the last
// video, the topic list and its filters, the custom address, the local file,
// the two players and the direct-stream fallback for a refused embed, the
// question set (preset, cached or generated), answering by typing and by
// voice, recordings with playback and saving, the assessment, and the reset
// to a new test. The screen shows its state and forwards its buttons here.
//
// Guarantees: nothing reaches an AI or speech service before the consent gate
// has been passed; every way of loading a video makes a running generation
// stale, and only the run that owns the current request id applies its
// questions or clears the busy flag; a bad address changes nothing; addresses
// from the topic list are played only when they are http(s) addresses and
// "Open in YouTube" opens https links only; scores are kept within 0..100; no
// error text shown carries an address or a key. A recording these flows
// started does not outlive them.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_services.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_state.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_view.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

namespace quillon::oral_exam {

// The largest local video taken: a file of exactly this size still is.
inline constexpr qint64 kLargestLocalVideoBytes = 20971520;

class OralExamFlows : public QObject {
    Q_OBJECT
public:
    // The services, the app state and the view must outlive the flows.
    OralExamFlows(OralExamServices& services, LWAppState& appState, OralExamView& view, QObject* parent = nullptr);
    ~OralExamFlows() override;

    const OralExamState& state() const { return s_; }
    LWAppState& appState() const { return appState_; }
    const QList<VideoQuestionStruct>& questions() const { return appState_.videoQuestionList(); }

    // Start-up: the search keywords, the topic list, then the restore.
    QCoro::Task<void> start();
    QCoro::Task<void> loadServerConfig();
    QCoro::Task<void> restoreSavedState();

    // Texts and derived values the screen shows.
    bool isChinese() const;
    QString t(const QString& english, const QString& chinese) const { return isChinese() ? chinese : english; }
    QString generateButtonLabel(bool compact = false) const;
    // "Question k / n".
    QString counterText() const;
    bool browsingSearchResults() const;
    bool isQuestionAnswered(int index) const;
    bool allQuestionsAnswered() const;
    // The feedback shown on question i in the assessed phase.
    QString feedbackFor(int index) const;
    static int levelIndexOf(std::optional<StudentLevel> level);
    QList<VideoEntry> filteredTopics() const { return filteredVideos(s_.videoConfig, s_.topicGrade, s_.topicCategory); }
    QStringList topicCategories() const { return availableCategories(s_.videoConfig); }

    // Frame.
    void toggleLanguage();
    void setSourceMode(VideoSourceMode mode);
    void toggleAnswerSection();
    void toggleVideoHidden();
    void setSearchText(const QString& text) { s_.searchText = text; }
    // The keywords the screen starts with, in the UI language.
    static QString defaultSearchText(bool chinese);
    // The UI language changed: untouched start-up keywords, and the notice
    // of a video that cannot play, change with it.
    void followLanguage();
    void resetVideoTest();
    // The action bar's generate button: back to setup, then a new generation.
    QCoro::Task<void> regenerateFromActionBar();

    // Topic list.
    void setTopicGrade(std::optional<int> grade);
    void setTopicCategory(std::optional<QString> category);
    QCoro::Task<void> pickTopic(QString id);
    QCoro::Task<void> loadConfigEntry(VideoEntry entry);
    bool tryApplyCuratedEntryForUrl(const QString& address);
    bool loadQuestionsFromConfig();
    void applyQuestions(const QStringList& texts);

    // Sources and players.
    void setCustomUrl(const QString& text) { s_.customUrl = text; }
    QCoro::Task<void> loadCustomUrl();
    QCoro::Task<void> pickAndLoadLocalVideo();
    void clearLocalVideo();
    QCoro::Task<void> initVideoPlayer(QString address, bool showErrorOnFailure = true);
    void toggleVideoPlayback();
    // The screen went out of sight: the video pauses and a recording's playback stops.
    void pausePlayback();
    // The screen was put aside for another: what pausePlayback does, and a
    // recording still running ends as its stop ends it, keeping what was said,
    // so the microphone does not go on listening unseen.
    void putAside();
    void seekVideo(qint64 positionMs);
    // False when the address was not opened (not an https link, or the launcher failed).
    bool openCurrentInYouTube();
    bool openInYouTube(const QString& address);
    void toggleYoutubeFullScreen();
    void showError(const QString& message);

    // YouTube search (oral_exam_search.cpp). Each run reports through the
    // state and changed(); a run overtaken by a newer one, or outliving the
    // flows, changes nothing.
    QCoro::Task<void> searchYouTube();
    // The criteria panel's start of a search: also marks that a search was made there.
    QCoro::Task<void> searchYouTubeFromCriteria();
    QCoro::Task<void> expandPlaylistInResults(YouTubePlaylistResult playlist);
    void collapsePlaylistBack();
    QCoro::Task<void> loadYouTubeSearchResult(YouTubeSearchResult result);
    QCoro::Task<void> loadRelatedFromChannel(QString channelId, QString channelName, QString leaveOutId);
    void setSearchGrade(std::optional<int> grade);
    void setSearchCategory(std::optional<QString> category);
    void setChineseOnly(bool chineseOnly);
    void toggleRelatedCollapsed();
    // Fills the keywords and the unset criteria from a topic entry, then searches.
    QCoro::Task<void> applySuggestionAndSearch(VideoEntry entry);
    // The topic list's categories and the fixed topics, each once, sorted by code units.
    QStringList searchCategoryOptions() const;
    // The topic entries fitting the criteria, one per label and category.
    QList<VideoEntry> searchSuggestions() const;
    QStringList searchHighlightTokens() const;

    // Questions and answers.
    QCoro::Task<void> generateQuestionsWithAI();
    void editQuestion(int index, const QString& text);
    // An edit of the answer field, stored as typed; a recognised answer
    // (fromSpeech) loses the question's number before it and shows the next
    // question.
    void updateVideoAnswer(int index, const QString& text, bool fromSpeech = false);
    // The pupil left the answer field: the question's number typed before
    // the answer is dropped. The question shown stays.
    void finishVideoAnswer(int index);
    void goToQuestion(int index);
    void rotateToNextQuestionFrom(int index);

    // Voice answers and recordings.
    QCoro::Task<void> toggleVideoRecording(int index);
    void onVideoPartialText(int index, const QString& text);
    void onVideoFinalText(int index, const QString& text);
    QCoro::Task<void> playVideoRecording(int index);
    QCoro::Task<void> downloadVideoRecording(int index);
    static QString videoAudioExt(const QString& pathOrName);

    // Assessment.
    QCoro::Task<void> submitVideoAssessment();
    void setShowOverallFace(bool overall);

    // An error text fit for the screen: addresses cut out.
    static QString screenSafe(const QString& text);
    // The question's number before an answer (the number and its
    // delimiters), or empty: a digit without a delimiter after it is part of
    // the answer.
    static QString leadingQuestionNumber(const QString& text, int number);

signals:
    // Anything the screen shows may have changed.
    void changed();
    // The question or answer field of a question was set by the flows.
    void fieldChanged(int index);

private:
    void rebuild() { emit changed(); }
    // The topic entry of the address: its preset questions applied (true), or
    // only its context taken when it has none (false).
    bool applyCuratedContext(const QString& address);
    void setAnswerField(int index, const QString& text);
    void storeAnswer(int index, const QString& answer);
    // Drops the question's number from the start of `answer` (unless
    // `oldAnswer` began with it too) and sets the field; true when it did.
    bool dropQuestionNumber(int index, const QString& oldAnswer, QString& answer);
    void syncVideoControllers();
    void clearFieldMaps();
    void replaceYoutubeController(std::unique_ptr<YouTubeEmbed> controller);
    void attachEmbedErrorRule(YouTubeEmbed* embed);
    QCoro::Task<void> loadYouTubeStreamUrlFallback(QString videoId);
    // Sets up the embed for a YouTube address; false when it has no id.
    bool setUpYouTube(const QString& address);
    void disposeDirectPlayer();
    void emptyExam();
    QCoro::Task<void> startVideoRecording(int index);
    QCoro::Task<void> stopVideoRecording(int index);
    QCoro::Task<void> keepRecording(int index, std::optional<SpeechDataStruct> recording);
    // Removes the recording file kept for a question, or for every question.
    void discardRecordingFile(int index);
    void discardRecordingFiles();
    void stopPlayback();

    OralExamServices& services_;
    LWAppState& appState_;
    OralExamView& view_;
    OralExamState s_;
    // Each search or playlist expansion, and each channel reading: only the
    // latest of each kind applies what it read.
    quint64 searchRun_ = 0;
    quint64 relatedRun_ = 0;
    // Each recording start; a recording's callbacks act only for their own.
    quint64 recordingSession_ = 0;
    quint64 playbackSession_ = 0;
    std::shared_ptr<AudioPlayer> audioPlayer_;
};

}  // namespace quillon::oral_exam
