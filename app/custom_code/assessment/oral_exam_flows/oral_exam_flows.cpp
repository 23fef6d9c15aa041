// The exam's frame, its topic list and its video sources. Questions,
// answers, recordings and the assessment are in oral_exam_answers.cpp.

#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace quillon::oral_exam {

using namespace Qt::StringLiterals;

// The destructor still calls on the services, so they have to outlive this object.
OralExamFlows::OralExamFlows(OralExamServices& services, LWAppState& appState, OralExamView& view, QObject* parent)
    : QObject(parent), services_(services), appState_(appState), view_(view) {
    // Gives addresses a base to resolve against before any topic list has arrived.
    // loadServerConfig replaces the whole config when a list is read, and a failed load leaves
    // this one in place.
    s_.videoConfig.baseUrl = services_.topicFolder();
}

OralExamFlows::~OralExamFlows() {
    // Answer playback is stopped first, so that nothing is still playing from the recording files
    // discarded next.
    stopPlayback();
    // The recordings kept as files go with the screen.
    discardRecordingFiles();
    // A recording these flows started does not outlive them.
    if (s_.isVideoRecording) {
        s_.isVideoRecording = false;
        services_.stopAndDiscardRecording();
    }
}

bool OralExamFlows::isChinese() const { return view_.languageCode().startsWith(u"zh"_s); }

int OralExamFlows::levelIndexOf(std::optional<StudentLevel> level) {
    // Without a student level the exam counts as Primary3. The result is the enum's own index;
    // restoreSavedState adds 1 to turn it into a topic grade.
    return int(level.value_or(StudentLevel::Primary3));
}

QString OralExamFlows::screenSafe(const QString& text) {
    static const QRegularExpression address(uR"([A-Za-z][A-Za-z0-9+.\-]*://\S*)"_s);
    QString out = text;
    out.replace(address, u"…"_s);
    return out;
}

// ---- Start-up and restore ---------------------------------------------------

QCoro::Task<void> OralExamFlows::start() {
    // The screen can be closed while a coroutine waits, which destroys this object. The QPointer
    // then turns null, and members may be touched after a co_await only once it has been checked;
    // the other coroutines here follow the same rule.
    QPointer<OralExamFlows> self(this);
    s_.searchText = defaultSearchText(isChinese());
    // The topic list comes before the restore, because restoreSavedState looks the saved address
    // up among the listed videos and takes questions from the entry it finds.
    co_await loadServerConfig();
    if (!self) co_return;
    co_await restoreSavedState();
}

QCoro::Task<void> OralExamFlows::loadServerConfig() {
    QPointer<OralExamFlows> self(this);
    TopicListReply reply;
    try {
        QCoro::Task<TopicListReply> fetching = services_.fetchTopicList();
        reply = co_await std::move(fetching);
    } catch (const std::exception& e) {
        // An exception is turned into the same Failed outcome the service can report itself, so
        // the switch below handles both and no exception leaves this coroutine.
        reply.outcome = TopicListReply::Outcome::Failed;
        reply.error = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    switch (reply.outcome) {
    case TopicListReply::Outcome::NotConfigured:
        s_.configError = t(u"the topic list is not set up on this computer"_s, u"此电脑未设置题库服务器"_s);
        break;
    case TopicListReply::Outcome::Failed:
        s_.configError = screenSafe(reply.error);
        qDebug().noquote() << u"Failed to load server config: "_s + screenSafe(reply.error);
        break;
    case TopicListReply::Outcome::Replied:
        // Only status 200 has its body read. A 404 gives the error "HTTP 404" and leaves the
        // existing config untouched.
        if (reply.statusCode != 200) {
            s_.configError = u"HTTP "_s + QString::number(reply.statusCode);
            break;
        }
        VideoConfigRead read = readVideoConfig(reply.body);
        if (!read.config) {
            s_.configError = read.error;
            qDebug().noquote() << u"Failed to load server config: "_s + read.error;
            break;
        }
        s_.videoConfig = std::move(*read.config);
        s_.configError.reset();
        qDebug().noquote() << u"Loaded server config: %1 videos"_s.arg(s_.videoConfig.videos.size());
        break;
    }
    // Each outcome reaches this point, failures included, so the loading state ends whatever the
    // server said.
    s_.isLoadingConfig = false;
    rebuild();
}

QCoro::Task<void> OralExamFlows::restoreSavedState() {
    QPointer<OralExamFlows> self(this);
    // An empty address means no video was left open: the exam then starts in the setup phase with
    // no questions.
    const QString saved = appState_.currentVideoUrl();
    emptyExam();
    s_.phase = VideoPhase::setup;
    if (!saved.isEmpty()) {
        s_.videoUrl = saved;
        for (const VideoEntry& e : s_.videoConfig.videos) {
            // List entries may hold addresses relative to the base, while the saved one was stored
            // resolved, so entries are resolved before comparing. The first match wins.
            if (resolveVideoUrl(s_.videoConfig, e.videoUrl) == saved) {
                s_.selectedEntryId = e.id;
                s_.videoContextText = e.description;
                break;
            }
        }
        // A YouTube page goes to the embed: the direct player cannot open it.
        if (isYouTubeUrl(saved)) {
            if (!setUpYouTube(saved)) qDebug().noquote() << u"The saved YouTube address names no video"_s;
        } else {
            // The false keeps a video that no longer opens from raising a notice at start-up;
            // initVideoPlayer then only logs it.
            QCoro::Task<void> opening = initVideoPlayer(saved, false);
            co_await std::move(opening);
            if (!self) co_return;
        }
        // A video of the web comes back as it first loaded: with its topic's
        // questions or three blank ones to type into (a file of this
        // computer, as when it was picked, waits for generation).
        if (isYouTubeUrl(saved) || isWebVideoAddress(saved)) {
            if (!tryApplyCuratedEntryForUrl(saved)) applyQuestions({QString(), QString(), QString()});
        }
    }
    // A grade already chosen is kept. Otherwise it follows the student's level, counted from 1:
    // level index 2 gives grade 3.
    if (!s_.topicGrade) s_.topicGrade = levelIndexOf(appState_.student()) + 1;
    rebuild();
}

// ---- Frame ------------------------------------------------------------------

QString OralExamFlows::defaultSearchText(bool chinese) {
    return chinese ? u"新加坡华文口试"_s : u"Singapore Oral Exam"_s;
}

void OralExamFlows::followLanguage() {
    // The keywords the screen began with follow the language; typed ones stay.
    if (s_.searchText == defaultSearchText(!isChinese())) s_.searchText = defaultSearchText(isChinese());
    // The notice of a video that cannot play is said again in the new language.
    if (s_.youtubeStreamError)
        s_.youtubeStreamError = youtubeFailureText(YouTubeStep::stream, s_.youtubeStreamReason, isChinese());
}

void OralExamFlows::toggleLanguage() {
    // Any language code starting with "zh" switches to English, and every other code switches to
    // Chinese. The view and the stored app state are changed together, before followLanguage reads
    // the new language.
    if (isChinese()) {
        view_.setAppLanguage(u"en"_s);
        appState_.setLanguage(u"English"_s);
    } else {
        view_.setAppLanguage(u"zh_Hans"_s);
        appState_.setLanguage(u"中文"_s);
    }
    appState_.update();
    followLanguage();
    rebuild();
}

void OralExamFlows::setSourceMode(VideoSourceMode mode) {
    // Only the choice of source changes here; a loaded video and its questions stay. The errors of
    // all three sources are cleared, so an old message does not reappear on coming back to a
    // source.
    s_.sourceMode = mode;
    s_.urlError.reset();
    s_.localVideoError.reset();
    s_.searchError.reset();
    rebuild();
}

void OralExamFlows::toggleAnswerSection() {
    s_.answerSectionCollapsed = !s_.answerSectionCollapsed;
    rebuild();
}

void OralExamFlows::toggleVideoHidden() {
    s_.videoHidden = !s_.videoHidden;
    rebuild();
}

QString OralExamFlows::generateButtonLabel(bool compact) const {
    // Generation under way takes precedence over the question count, so the busy label shows for
    // first and repeated generation alike.
    if (s_.isGeneratingQuestions) return compact ? u"…"_s : t(u"Generating questions…"_s, u"AI 出题中…"_s);
    if (questions().isEmpty())
        return compact ? t(u"AI✦"_s, u"AI出题"_s) : t(u"AI Generate Questions"_s, u"AI 自动出题"_s);
    return compact ? t(u"AI↺"_s, u"AI重出"_s) : t(u"AI Regenerate Questions"_s, u"AI 重新出题"_s);
}

QString OralExamFlows::counterText() const {
    const int n = int(questions().size());
    // The index is clamped because the list can become shorter than the remembered position. With
    // 3 questions, index 7 is held at 2 and shown as "3 / 3"; an empty list shows "0 / 0" and
    // skips the clamp, whose upper bound would be -1.
    const int k = n == 0 ? 0 : std::clamp(s_.currentQuestionIndex, 0, n - 1) + 1;
    return t(u"Question "_s, u"题目 "_s) + QString::number(k) + u" / "_s + QString::number(n);
}

bool OralExamFlows::browsingSearchResults() const {
    // True only while results are what the student is looking at: once an address is set or
    // questions exist, the screen belongs to that video. An address of nothing but spaces counts
    // as none.
    return s_.phase == VideoPhase::setup && questions().isEmpty() && s_.sourceMode == VideoSourceMode::search &&
           s_.hasSearched && s_.videoUrl.trimmed().isEmpty();
}

void OralExamFlows::resetVideoTest() {
    // Starts the same exam over: question texts and the video stay, while the result, answers,
    // scores, feedback and recordings go. The answers are cleared both in the app state and in the
    // edit fields, which hold their own copies.
    appState_.videoAssessmentResult().reset();
    for (VideoQuestionStruct& q : appState_.videoQuestionList()) {
        q.setAnswer(QString());
        q.setScore(0);
        q.setFeedback(QString());
    }
    for (auto it = s_.answerFields.begin(); it != s_.answerFields.end(); ++it) {
        it.value().clear();
        emit fieldChanged(it.key());
    }
    discardRecordingFiles();
    s_.videoRecordingBytes.clear();
    s_.phase = VideoPhase::answering;
    s_.currentQuestionIndex = 0;
    s_.showOverallFace = false;
    s_.videoHidden = false;
    s_.answerSectionCollapsed = false;
    rebuild();
}

QCoro::Task<void> OralExamFlows::regenerateFromActionBar() {
    QPointer<OralExamFlows> self(this);
    // New questions take the answers with them: typed or recorded ones are asked for first.
    bool work = !s_.videoRecordingBytes.isEmpty() || !s_.videoRecordingPaths.isEmpty();
    for (const VideoQuestionStruct& q : questions()) work = work || !q.answer().trimmed().isEmpty();
    if (work) {
        const DiscardQuestion question =
            discardQuestion(isChinese(), u"The answers and recordings of these questions"_s, u"这些题目的答案和录音"_s,
                            u"Clear"_s, u"清除"_s);
        QCoro::Task<bool> asking = services_.confirmDiscard(question);
        const bool discard = co_await std::move(asking);
        // Declining leaves everything as it was, since nothing has been cleared yet. With no
        // answers and no recordings the question is skipped altogether.
        if (!self || !discard) co_return;
    }
    appState_.clearVideoQuestionList();
    appState_.videoAssessmentResult().reset();
    // The fields are keyed by question position, so they go along with the list; otherwise old
    // texts would stand under the numbers of new questions.
    clearFieldMaps();
    s_.phase = VideoPhase::setup;
    s_.answerSectionCollapsed = false;
    rebuild();
    co_await generateQuestionsWithAI();
}

void OralExamFlows::emptyExam() {
    // Clears the list and result in the app state but not the edit fields. Callers that go on to
    // applyQuestions get those renewed there; pickAndLoadLocalVideo, which applies none, clears
    // them itself.
    appState_.clearVideoQuestionList();
    appState_.videoAssessmentResult().reset();
}

// ---- Topic list -------------------------------------------------------------

void OralExamFlows::setTopicGrade(std::optional<int> grade) {
    s_.topicGrade = grade;
    // A selected topic may not belong to the new grade, so the selection is dropped. The video
    // already loaded is not touched.
    s_.selectedEntryId.reset();
    rebuild();
}

void OralExamFlows::setTopicCategory(std::optional<QString> category) {
    s_.topicCategory = std::move(category);
    s_.selectedEntryId.reset();
    rebuild();
}

QCoro::Task<void> OralExamFlows::pickTopic(QString id) {
    // The entry is handed on by value, so it lives in the coroutine's own frame while the video
    // opens. An id that is not in the list does nothing.
    std::optional<VideoEntry> entry = findVideoEntry(s_.videoConfig, id);
    if (!entry) co_return;
    QCoro::Task<void> loading = loadConfigEntry(std::move(*entry));
    co_await std::move(loading);
}

QCoro::Task<void> OralExamFlows::loadConfigEntry(VideoEntry entry) {
    QPointer<OralExamFlows> self(this);
    const QString address = resolveVideoUrl(s_.videoConfig, entry.videoUrl);
    // An address from the server is played only as a web address: a path
    // (an entry without a base) would open a file of this computer.
    if (!isWebVideoAddress(address)) {
        showError(t(u"This topic's video address is not a web address"_s, u"此主题的视频链接不是网址"_s));
        co_return;
    }
    emptyExam();
    // The number rises whenever a topic, an address or a local file is taken, so question
    // generation begun for an earlier video can be told apart from a later one.
    ++s_.generationRequestId;
    s_.selectedEntryId = entry.id;
    s_.videoUrl = address;
    s_.videoContextText = entry.description;
    s_.localVideoPath.reset();
    s_.urlError.reset();
    s_.phase = VideoPhase::setup;
    s_.isGeneratingQuestions = false;
    rebuild();
    appState_.setCurrentVideoUrl(address);
    if (isYouTubeUrl(address)) {
        // On success setUpYouTube has already put in the new embed. If the address names no video
        // it changes nothing, so the embed of the previous topic has to be removed here.
        if (!setUpYouTube(address)) replaceYoutubeController(nullptr);
        s_.isYoutubeVideo = true;
        s_.isVideoInitialized = false;
        s_.youtubeEmbedFailed = false;
        rebuild();
    } else {
        replaceYoutubeController(nullptr);
        s_.isYoutubeVideo = false;
        s_.isVideoInitialized = false;
        rebuild();
        QCoro::Task<void> opening = initVideoPlayer(address);
        co_await std::move(opening);
        if (!self) co_return;
    }
    // A topic without questions of its own gets three blank ones to type into, so the exam reaches
    // the answering phase either way.
    if (!loadQuestionsFromConfig()) applyQuestions({QString(), QString(), QString()});
}

bool OralExamFlows::tryApplyCuratedEntryForUrl(const QString& address) {
    const std::optional<VideoEntry> entry = findVideoEntryByUrl(s_.videoConfig, address);
    if (!entry) return false;
    s_.selectedEntryId = entry->id;
    s_.videoContextText = entryContextText(*entry).trimmed();
    // An entry found by its address counts as applied even when it has no questions: it gets three
    // blanks and the caller is told true. loadQuestionsFromConfig differs, returning false in that
    // case and leaving the blanks to its caller.
    applyQuestions(entry->questions.isEmpty() ? QStringList{QString(), QString(), QString()} : entry->questions);
    return true;
}

bool OralExamFlows::loadQuestionsFromConfig() {
    if (!s_.selectedEntryId) return false;
    const std::optional<VideoEntry> entry = findVideoEntry(s_.videoConfig, *s_.selectedEntryId);
    if (!entry || entry->questions.isEmpty()) return false;
    s_.videoContextText = entryContextText(*entry);
    applyQuestions(entry->questions);
    return true;
}

void OralExamFlows::applyQuestions(const QStringList& texts) {
    // Replaces the whole list rather than adding to it. The list must be filled before
    // syncVideoControllers, which copies it into the edit fields; three blank texts give fields 0,
    // 1 and 2. Moving to the answering phase also ends any generating state.
    appState_.clearVideoQuestionList();
    for (const QString& text : texts) appState_.videoQuestionList().append(VideoQuestionStruct({.question = text}));
    syncVideoControllers();
    s_.isGeneratingQuestions = false;
    s_.phase = VideoPhase::answering;
    s_.answerSectionCollapsed = false;
    rebuild();
}

void OralExamFlows::clearFieldMaps() {
    // The keys are copied before the maps are emptied and announced afterwards, so a listener that
    // reads a field on the signal finds it gone rather than seeing its old text.
    const QList<int> keys = s_.questionFields.keys();
    s_.questionFields.clear();
    s_.answerFields.clear();
    for (int k : keys) emit fieldChanged(k);
}

void OralExamFlows::syncVideoControllers() {
    clearFieldMaps();
    const QList<VideoQuestionStruct>& list = questions();
    for (int i = 0; i < list.size(); ++i) {
        // The key is the question's position in the list, so a change in the list's order or
        // length needs a new sync.
        s_.questionFields.insert(i, list[i].question());
        s_.answerFields.insert(i, list[i].answer());
        emit fieldChanged(i);
    }
}

// ---- Sources and players ----------------------------------------------------

void OralExamFlows::replaceYoutubeController(std::unique_ptr<YouTubeEmbed> controller) {
    std::unique_ptr<YouTubeEmbed> old = std::move(s_.youtubeController);
    s_.youtubeController = std::move(controller);
    // Rises on each replacement, even when the embed is removed or the same video is loaded again,
    // so two players of one video still have different numbers.
    ++s_.youtubePlayerSeq;
    // The old player goes after the current frame, once its view is gone.
    if (old) old.release()->deleteLater();
}

void OralExamFlows::attachEmbedErrorRule(YouTubeEmbed* embed) {
    // The embed can be deleted while its signal is connected, so it is watched through a QPointer.
    // The video id is copied out now, because the fallback needs it after the embed may have gone.
    QPointer<YouTubeEmbed> watched(embed);
    const QString videoId = embed->videoId();
    connect(embed, &YouTubeEmbed::changed, this, [this, watched, videoId] {
        // A replaced embed lives until its deferred deletion and can still signal; its late errors
        // must not affect the video now showing.
        if (!watched || watched != s_.youtubeController.get()) return;
        if (!YouTubeEmbed::refusesEmbedding(watched->errorCode()) || s_.youtubeEmbedFailed) return;
        // Set before the fallback starts, since the changed signal can come repeatedly with the
        // same error. The check above then lets one refusal start only one fallback.
        s_.youtubeEmbedFailed = true;
        s_.youtubeStreamError.reset();
        rebuild();
        // The task is not awaited: a QCoro task starts running at once and goes on after its
        // handle is dropped. It reports its own failures.
        loadYouTubeStreamUrlFallback(videoId);
    });
}

bool OralExamFlows::setUpYouTube(const QString& address) {
    const std::optional<QString> id = extractYouTubeVideoId(address, false);
    // Returns before any state is touched, so on false the previous player is still in place and
    // the caller decides what becomes of it.
    if (!id || id->isEmpty()) return false;
    std::unique_ptr<YouTubeEmbed> embed = services_.createYouTubeEmbed(*id);
    YouTubeEmbed* raw = embed.get();
    replaceYoutubeController(std::move(embed));
    // The rule is attached after the embed has become the current controller, because the rule
    // ignores signals from any other embed.
    if (raw) attachEmbedErrorRule(raw);
    disposeDirectPlayer();
    s_.isYoutubeVideo = true;
    s_.isVideoInitialized = false;
    s_.youtubeEmbedFailed = false;
    s_.youtubeStreamError.reset();
    rebuild();
    // A refusal the player knew before the rule was attached.
    if (raw && YouTubeEmbed::refusesEmbedding(raw->errorCode())) emit raw->changed();
    return true;
}

void OralExamFlows::disposeDirectPlayer() {
    // Only the player and its playing flag are reset. Callers that switch videos set
    // isVideoInitialized themselves.
    s_.videoController.reset();
    s_.isVideoPlaying = false;
}

QCoro::Task<void> OralExamFlows::loadYouTubeStreamUrlFallback(QString videoId) {
    QPointer<OralExamFlows> self(this);
    YouTubeStreamManifest manifest;
    try {
        QCoro::Task<YouTubeStreamManifest> asking = services_.streamManifest(videoId);
        manifest = co_await std::move(asking);
    } catch (const std::exception& e) {
        manifest.error = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // Still the video the fallback was started for.
    const auto stillThisVideo = [this, &videoId] {
        // The student may have moved to another video while the streams were being looked up. A
        // result is used, and a failure shown, only while an embed of the same video id is still
        // the current one.
        return s_.youtubeController && s_.youtubeController->videoId() == videoId;
    };
    // A fallback that cannot play says so, once, instead of loading for ever.
    const auto failed = [this](const QString& why) {
        qDebug().noquote() << u"YouTube stream fallback failed: "_s + screenSafe(why);
        // The raw reason is kept beside the finished text, so followLanguage can phrase the notice
        // again after a language switch.
        s_.youtubeStreamReason = why;
        s_.youtubeStreamError = youtubeFailureText(YouTubeStep::stream, why, isChinese());
        rebuild();
    };
    if (!manifest.ok()) {
        if (stillThisVideo()) failed(manifest.error);
        co_return;
    }
    // Picks the highest bitrate: of 300, 800 and 500 the stream with 800 is taken. An empty list
    // yields end(), which the next check catches before the iterator is read.
    const auto best = std::max_element(manifest.muxed.begin(), manifest.muxed.end(),
                                       [](const auto& a, const auto& b) { return a.bitrate < b.bitrate; });
    // Only a web address from YouTube's own data is played.
    if (best == manifest.muxed.end() || !isWebAddress(best->url)) {
        if (stillThisVideo()) failed(u"no playable stream"_s);
        co_return;
    }
    if (!stillThisVideo()) co_return;
    // The embed goes before the direct player opens, so the two do not stand on screen together.
    replaceYoutubeController(nullptr);
    QCoro::Task<void> opening = initVideoPlayer(best->url.toString());
    co_await std::move(opening);
    if (!self) co_return;
    s_.isYoutubeVideo = false;
    s_.youtubeEmbedFailed = false;
    s_.youtubeStreamError.reset();
    rebuild();
}

QCoro::Task<void> OralExamFlows::loadCustomUrl() {
    QPointer<OralExamFlows> self(this);
    const QString text = s_.customUrl.trimmed();
    if (text.isEmpty()) {
        s_.urlError = t(u"Please enter a URL"_s, u"请输入视频链接"_s);
        rebuild();
        co_return;
    }
    // A YouTube address without a video is refused before anything changes.
    const bool youtube = isYouTubeUrl(text);
    if (youtube) {
        const std::optional<QString> id = extractYouTubeVideoId(text, false);
        if (!id || id->isEmpty()) {
            s_.urlError = t(u"Invalid YouTube URL"_s, u"无效的YouTube链接"_s);
            rebuild();
            co_return;
        }
    }
    // From here on the previous exam is given up; the checks above return with only an error text
    // set, leaving the current video and questions in place.
    ++s_.generationRequestId;
    s_.isLoadingUrl = true;
    s_.urlError.reset();
    s_.selectedEntryId.reset();
    s_.videoContextText.reset();
    s_.isGeneratingQuestions = false;
    rebuild();
    emptyExam();
    s_.phase = VideoPhase::setup;
    s_.videoUrl = text;
    appState_.setCurrentVideoUrl(text);
    // The questions are put in before the video opens, so they are there to work on while a slow
    // address is still loading. An address that matches a listed topic brings that topic's
    // questions, any other three blanks.
    if (!tryApplyCuratedEntryForUrl(text)) applyQuestions({QString(), QString(), QString()});
    if (youtube) {
        // The result can be ignored, because the same extraction has already found a video id in
        // this text above.
        setUpYouTube(text);
        s_.isLoadingUrl = false;
        rebuild();
        co_return;
    }
    replaceYoutubeController(nullptr);
    s_.isYoutubeVideo = false;
    s_.isVideoInitialized = false;
    rebuild();
    QCoro::Task<void> opening = initVideoPlayer(text);
    co_await std::move(opening);
    if (!self) co_return;
    s_.isLoadingUrl = false;
    rebuild();
}

QCoro::Task<void> OralExamFlows::initVideoPlayer(QString address, bool showErrorOnFailure) {
    QPointer<OralExamFlows> self(this);
    if (address.isEmpty()) co_return;
    disposeDirectPlayer();
    QUrl source;
    // Local files go through fromLocalFile, because parsing a plain path as a URL would misread
    // special characters: in "/v/a#1.mp4" the part from "#" on would become a fragment. Anything
    // that is neither a file URL nor starts with "/" is parsed as a URL.
    if (address.startsWith(u"file://"_s))
        source = QUrl::fromLocalFile(QUrl(address).toLocalFile());
    else if (address.startsWith(u'/'))
        source = QUrl::fromLocalFile(address);
    else
        source = QUrl(address);
    s_.videoController = services_.createVideoPlayer();
    VideoPlayback* player = s_.videoController.get();
    if (!player) co_return;
    // Each progress signal redraws the screen. The connection ends by itself when the player is
    // destroyed.
    connect(player, &VideoPlayback::progressed, this, [this] { rebuild(); });
    QString error;
    try {
        QCoro::Task<QString> initializing = player->initialize(source);
        // Failure arrives in two ways, as a returned text or as an exception, and both end up in
        // error; an empty text means the video is open.
        error = co_await std::move(initializing);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // Another video was loaded meanwhile: this player is gone.
    if (s_.videoController.get() != player) co_return;
    if (error.isEmpty()) {
        s_.isVideoInitialized = true;
        rebuild();
        co_return;
    }
    qDebug().noquote() << u"Video init error: "_s + screenSafe(error);
    if (showErrorOnFailure) showError(t(u"Failed to load video"_s, u"视频加载失败"_s));
}

void OralExamFlows::toggleVideoPlayback() {
    if (!s_.videoController || !s_.isVideoInitialized) return;
    // The player itself is asked, not isVideoPlaying, because a video that has run to its end
    // stops without this method being called.
    if (s_.videoController->isPlaying()) {
        s_.videoController->pause();
        s_.isVideoPlaying = false;
    } else {
        s_.videoController->play();
        s_.isVideoPlaying = true;
    }
    rebuild();
}

void OralExamFlows::pausePlayback() {
    if (s_.videoController && s_.isVideoInitialized && s_.videoController->isPlaying()) {
        s_.videoController->pause();
        s_.isVideoPlaying = false;
    }
    // A playingQuestionIndex of -1 means no recorded answer is playing. Both the video and the
    // answer playback are silenced here, each only if it is running.
    if (s_.playingQuestionIndex >= 0) {
        stopPlayback();
        s_.playingQuestionIndex = -1;
    }
    rebuild();
}

void OralExamFlows::putAside() {
    pausePlayback();
    if (s_.isVideoRecording && s_.videoRecordingIndex >= 0) {
        // The stop is started but not waited for, since this method is not a coroutine; the task
        // carries on after its handle is dropped.
        [[maybe_unused]] QCoro::Task<void> stopping = stopVideoRecording(s_.videoRecordingIndex);
    }
}

void OralExamFlows::seekVideo(qint64 positionMs) {
    // Seeks are ignored until the video has been opened.
    if (s_.videoController && s_.isVideoInitialized) s_.videoController->seekMs(positionMs);
}

bool OralExamFlows::openInYouTube(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Only secure web links leave the app for the browser.
    if (address.trimmed().isEmpty() || !url.isValid() || url.scheme().toLower() != u"https"_s || url.host().isEmpty())
        return false;
    if (services_.openExternally(url)) return true;
    // The link is said on screen, so it can still be opened by hand.
    services_.showNotice(t(u"No web browser could be started. Open this address in a browser: "_s,
                           u"无法打开浏览器。请在浏览器中打开这个地址："_s) +
                             url.toString(),
                         NoticeKind::failure);
    return false;
}

bool OralExamFlows::openCurrentInYouTube() { return openInYouTube(s_.videoUrl); }

void OralExamFlows::toggleYoutubeFullScreen() {
    if (!s_.youtubeController) return;
    try {
        s_.youtubeController->toggleFullScreen();
    } catch (const std::exception& e) {
        qDebug().noquote() << u"toggleFullScreenMode failed: "_s + QString::fromUtf8(e.what()) +
                                  u" — falling back to external"_s;
        // If the embed cannot go full screen, the current video is opened in the browser instead.
        openCurrentInYouTube();
    }
}

QCoro::Task<void> OralExamFlows::pickAndLoadLocalVideo() {
    QPointer<OralExamFlows> self(this);
    s_.isPickingVideo = true;
    s_.localVideoError.reset();
    rebuild();
    std::optional<PickedVideo> picked;
    QString failure;
    qint64 size = 0;
    try {
        QCoro::Task<std::optional<PickedVideo>> picking = services_.pickVideoFile();
        picked = co_await std::move(picking);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // The size is asked for only when there is a path to ask about. A failure here joins the
    // picker's own and is shown by the same branch below.
    if (picked && !picked->path.isEmpty() && failure.isEmpty()) {
        try {
            size = services_.fileSize(picked->path);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!failure.isEmpty()) {
        s_.isPickingVideo = false;
        s_.localVideoError = screenSafe(failure);
        rebuild();
        co_return;
    }
    // No value means the student closed the dialog, which is not an error: the screen returns to
    // how it was, with no message.
    if (!picked) {
        s_.isPickingVideo = false;
        rebuild();
        co_return;
    }
    if (picked->path.isEmpty()) {
        s_.isPickingVideo = false;
        s_.localVideoError = t(u"Could not read file path"_s, u"无法读取文件路径"_s);
        rebuild();
        co_return;
    }
    // A recording or a picture would open as an empty black player: only a
    // video is taken.
    if (!videoFileExtensions().contains(QFileInfo(picked->name.isEmpty() ? picked->path : picked->name).suffix().toLower())) {
        s_.isPickingVideo = false;
        s_.localVideoError = t(u"This file is not a video. Pick a video file (MP4, MOV, WebM, MKV, AVI, WMV, FLV or MPEG)."_s,
                               u"这个文件不是视频。请选择视频文件（MP4、MOV、WebM、MKV、AVI、WMV、FLV 或 MPEG）。"_s);
        rebuild();
        co_return;
    }
    // A file of exactly the limit is accepted. A file of 26214400 bytes is reported as "25.0 MB",
    // counted in units of 1024 × 1024 bytes.
    if (size > kLargestLocalVideoBytes) {
        const QString mb = QString::number(double(size) / 1024 / 1024, 'f', 1);
        s_.isPickingVideo = false;
        s_.localVideoError =
            t(u"File too large: "_s + mb + u" MB. Max 20 MB."_s, u"文件过大："_s + mb + u" MB（上限 20 MB）。"_s);
        rebuild();
        co_return;
    }
    const QString path = picked->path;
    // Each rejection above has returned by now, so a cancelled or refused file leaves the previous
    // video and its questions untouched.
    ++s_.generationRequestId;
    replaceYoutubeController(nullptr);
    s_.localVideoPath = path;
    s_.localVideoName = picked->name.isEmpty() ? QFileInfo(path).fileName() : picked->name;
    s_.localVideoSize = size;
    s_.isYoutubeVideo = false;
    s_.isVideoInitialized = false;
    s_.selectedEntryId.reset();
    s_.videoContextText.reset();
    s_.isGeneratingQuestions = false;
    s_.videoUrl = path;
    rebuild();
    appState_.setCurrentVideoUrl(path);
    emptyExam();
    // No questions are applied for a local file, so the old edit fields must be cleared here. The
    // phase stays at setup until questions are generated.
    clearFieldMaps();
    s_.phase = VideoPhase::setup;
    QCoro::Task<void> opening = initVideoPlayer(path);
    co_await std::move(opening);
    if (!self) co_return;
    // The picking state lasts until the player has finished opening, not just until the dialog
    // closes; for that reason each early return above ends it as well.
    s_.isPickingVideo = false;
    s_.answerSectionCollapsed = false;
    rebuild();
}

void OralExamFlows::clearLocalVideo() {
    disposeDirectPlayer();
    s_.localVideoPath.reset();
    s_.localVideoName.reset();
    s_.localVideoSize = 0;
    s_.isVideoInitialized = false;
    s_.videoUrl.clear();
    s_.localVideoError.reset();
    rebuild();
    // The stored address is emptied too, or restoreSavedState would open the removed file again
    // next time.
    appState_.setCurrentVideoUrl(QString());
}

void OralExamFlows::showError(const QString& message) {
    // The text is filtered once more on its way out, so an address inside a message is not shown,
    // whichever caller supplied it.
    services_.showNotice(screenSafe(message), NoticeKind::failure);
    s_.isVideoRecording = false;
    s_.videoRecordingIndex = -1;
    rebuild();
}

}  // namespace quillon::oral_exam

#include "moc_oral_exam_flows.cpp"
