#pragma once
// The one global state object of the app: the pupil's level, the interface
// language, the chosen book, lesson, level and syllabus, the background mode,
// the privacy acknowledgement, the recogniser choice, and the in-memory
// working sets of the assessment, video-exam and card screens.
//
// It is a change notifier, alive for the whole process and used on the UI
// thread only. Twelve fields are persisted under "lw_" + the field name;
// their setters write the store at once and notify nobody. update() runs a
// change and then notifies. Persisted setters may run only once
// initializePersistedState() has completed (start-up guarantees it).

#include "app/app_state/app_enums.h"
#include "app/backend/content/grade_download_state.h"
#include "app/backend/schema/structs/ali_cloud_token_struct.h"
#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/question_item_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/backend/schema/structs/video_assessment_result_struct.h"
#include "app/backend/schema/structs/video_question_struct.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class Preferences;
class RandomSource;

class LWAppState : public Watchable {
public:
    // The one instance, made with the initial values on first use.
    static LWAppState& instance();
    // Drops the instance and the cartoon statics (tests: a restart).
    static void resetForTests();

    // Opens the store and loads the persisted fields; a store that cannot be
    // opened raises, a single unreadable value keeps its field's initial value.
    QCoro::Task<void> initializePersistedState();
    std::shared_ptr<Preferences> prefs;

    // The keys of the persisted fields.
    static QString storageKey(const char* field) { return QStringLiteral("lw_") + QString::fromLatin1(field); }

    // Recogniser choice: loaded from the store, never written by the app.
    std::optional<STTEngine> ttsEngine() const { return ttsEngine_; }
    void setTtsEngine(std::optional<STTEngine> v) { ttsEngine_ = v; }

    AliCloudTokenStruct& aliCloudToken() { return aliCloudToken_; }
    void setAliCloudToken(AliCloudTokenStruct v) { aliCloudToken_ = std::move(v); }

    QList<StudentResultStruct>& studentResultList() { return studentResultList_; }

    std::optional<StudentLevel> student() const { return student_; }
    void setStudent(std::optional<StudentLevel> v);

    QString language() const { return language_; }
    void setLanguage(const QString& v);

    QList<QuestionItemStruct>& oralQuestionList() { return oralQuestionList_; }
    void removeFromOralQuestionList(const QuestionItemStruct& item);
    // Throws std::out_of_range for an index outside the list (nothing changes then).
    void updateOralQuestionListAtIndex(int index, const std::function<QuestionItemStruct(QuestionItemStruct)>& update);

    QList<BookStruct>& bookList() { return bookList_; }

    QString selectedBookName() const { return selectedBookName_; }
    void setSelectedBookName(const QString& v);
    QString selectedLesson() const { return selectedLesson_; }
    void setSelectedLesson(const QString& v);
    QString selectedLevel() const { return selectedLevel_; }
    void setSelectedLevel(const QString& v);
    // A new book and lesson (and, when given, level) at once: the store gets
    // them in one write (all or none of them), and the selection change
    // handler runs once if the book or the lesson changed.
    void setSelection(const QString& bookName, const QString& lesson, const std::optional<QString>& level);
    QString selectedSyllabus() const { return selectedSyllabus_; }
    // Stores the syllabus; a new value also runs the syllabus change handler.
    void setSelectedSyllabus(const QString& v);
    // Start-up's hook for what follows the syllabus (the book list).
    void setSyllabusChangeHandler(std::function<void()> handler) { syllabusChanged_ = std::move(handler); }
    // Start-up's hook for what follows the book, lesson, word group, card
    // mode or syllabus (the lesson's card list); run after each new value.
    void setSelectionChangeHandler(std::function<void()> handler) { selectionChanged_ = std::move(handler); }

    QString bookCategory() const { return bookCategory_; }
    void setBookCategory(const QString& v);

    QStringList& wordList() { return wordList_; }
    void setWordList(const QStringList& v) { wordList_ = v; }

    QList<ZiCardStruct>& ziCardList() { return ziCardList_; }
    void setZiCardList(QList<ZiCardStruct> v) { ziCardList_ = std::move(v); }

    bool isCiMode() const { return isCiMode_; }
    void setIsCiMode(bool v);

    QString appType() const { return appType_; }
    void setAppType(const QString& v) { appType_ = v; }
    bool isPrivacyAccepted() const { return isPrivacyAccepted_; }
    void setIsPrivacyAccepted(bool v);
    QString softwareName() const { return softwareName_; }
    void setSoftwareName(const QString& v) { softwareName_ = v; }
    QString webLink() const { return webLink_; }
    void setWebLink(const QString& v) { webLink_ = v; }

    QString currentVideoUrl() const { return currentVideoUrl_; }
    void setCurrentVideoUrl(const QString& v);

    BackgroundMode backgroundMode() const { return backgroundMode_; }
    void setBackgroundMode(BackgroundMode v);

    bool devGameAdjustModeEnabled() const { return devGameAdjustModeEnabled_; }
    void setDevGameAdjustModeEnabled(bool v);

    // Loaded at start; nothing in the app writes it, so its setter does not store.
    bool persistFlipCardFace() const { return persistFlipCardFace_; }
    void setPersistFlipCardFace(bool v) { persistFlipCardFace_ = v; }

    QList<VideoQuestionStruct>& videoQuestionList() { return videoQuestionList_; }
    void updateVideoQuestionListAtIndex(int index,
                                        const std::function<VideoQuestionStruct(VideoQuestionStruct)>& update);
    void clearVideoQuestionList() { videoQuestionList_.clear(); }

    std::optional<VideoAssessmentResultStruct>& videoAssessmentResult() { return videoAssessmentResult_; }

    QMap<QString, GradeDownloadState>& gradeDownloadStates() { return gradeDownloadStates_; }
    void setGradeDownloadState(const QString& gradeKey, GradeDownloadState state);

    // Runs the change, then notifies every listener.
    void update(const std::function<void()>& change = {});

    // In cartoon mode: draws a new cartoon background and notifies; otherwise nothing.
    void changeCartoonBackgroundForCard();

    static const QStringList& cartoonBackgrounds();
    static QString getCurrentCartoonBackground();
    static QString getNewCartoonBackground();
    // The generator of the cartoon draws (tests fix it).
    static void setCartoonRandom(std::shared_ptr<RandomSource> random);

private:
    LWAppState() = default;
    void storeString(const char* field, const QString& value);
    void storeBool(const char* field, bool value);

    std::optional<STTEngine> ttsEngine_ = STTEngine::Tencent;
    AliCloudTokenStruct aliCloudToken_;
    QList<StudentResultStruct> studentResultList_;
    std::optional<StudentLevel> student_ = StudentLevel::Primary3;
    QString language_ = QStringLiteral("English");
    QList<QuestionItemStruct> oralQuestionList_{
        QuestionItemStruct({.question = QStringLiteral("What is this?"), .answer = QString()})};
    QList<BookStruct> bookList_;
    QString selectedBookName_;
    QString selectedLesson_;
    QString selectedLevel_;
    QString selectedSyllabus_ = QStringLiteral("2024");
    QString bookCategory_;
    QStringList wordList_;
    QList<ZiCardStruct> ziCardList_;
    bool isCiMode_ = false;
    QString appType_ = QStringLiteral("quill");
    bool isPrivacyAccepted_ = false;
    QString softwareName_ = QStringLiteral("Pellora");
    QString webLink_;
    QString currentVideoUrl_;
    BackgroundMode backgroundMode_ = BackgroundMode::randomColor;
    bool devGameAdjustModeEnabled_ = false;
    bool persistFlipCardFace_ = false;
    QList<VideoQuestionStruct> videoQuestionList_;
    std::optional<VideoAssessmentResultStruct> videoAssessmentResult_;
    QMap<QString, GradeDownloadState> gradeDownloadStates_;
    std::function<void()> syllabusChanged_;
    std::function<void()> selectionChanged_;
    void selectionChanged() const {
        if (selectionChanged_) selectionChanged_();
    }
};

}  // namespace quillon
