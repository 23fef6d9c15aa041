#pragma once
// The back of a flash card: the word in large type, its tone-marked pinyin in
// a pill that reads it aloud, the word's picture (found once on the content
// server and then remembered, else the word with an icon for its meaning),
// the English translation with a speaker, the lesson sentence holding the
// word with the word highlighted and a button that plays that sentence out
// of the lesson recording, and, on a card of several characters, one chip
// per character.
//
// Picture addresses are remembered for the life of the program (shared by
// every back) and in the preferences under "image_cache_" + word; at most
// one upload per word runs at a time and backs that need the same word wait
// for it. Lesson files are read only for a lesson code of the catalogue
// form; timings already read are kept when a later read fails. Every step
// after a wait checks that the back still exists. UI thread only.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/custom_code/widgets/zi_board_face/card_environment.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QBoxLayout;

namespace quillon {

class BookContentManager;
class CardPictureCache;
class ClipPlayer;
class DelayScheduler;
class Preferences;

struct CardLessonSelection {
    QString year;
    QString bookName;
    QString selectedLesson;
};

struct CardBackEnvironment {
    CardEnvironment card;
    CardPictureCache* pictures = nullptr;  // null: no picture server work
    std::shared_ptr<Preferences> prefs;    // null: nothing remembered across runs
    std::function<QString()> repoServer;   // the content server setting; "" when not configured
    // The word database's translation of a word; "" when it has none.
    std::function<QCoro::Task<QString>(QString word)> lookupTranslation;
    BookContentManager* content = nullptr;
    std::function<CardLessonSelection()> selection;
    std::function<std::unique_ptr<ClipPlayer>()> makePlayer;
    DelayScheduler* delays = nullptr;
    // Fetches and decodes the picture at an address; none when it fails.
    std::function<QCoro::Task<std::optional<QImage>>(QString address)> fetchPicture;
};

class ZiBoardWidgetBack : public QWidget {
    Q_OBJECT
public:
    ZiBoardWidgetBack(QList<ZiDataStruct> ziDataList, QColor textColor, CardBackEnvironment env,
                      QWidget* parent = nullptr);
    ~ZiBoardWidgetBack() override;

    // A rebuild with another card: a new word fetches its picture and loads the lesson again.
    void setCard(QList<ZiDataStruct> ziDataList, QColor textColor);

    bool isCi() const;
    QString displayWord() const;
    QString rawPinyin() const;
    QString searchWord() const;
    QString translationText() const;
    QString text(const char16_t* en, const char16_t* zh) const;
    void showNewChildren();
    void followOrientation();
    bool landscape() const;

    // What the picture area shows.
    enum class PictureState { loading, fallback, picture };
    PictureState pictureState() const;
    std::optional<QString> imageUrl() const { return imageUrl_; }
    // The lesson sentence line: none, the sentence, or a quiet note that the
    // lesson's text is not there (its content pack holds no sentences or
    // timings for it). Reading them takes no time, so no state says "loading":
    // a lesson without text once read "Loading context..." for good.
    enum class ContextState { none, missing, sentence };
    ContextState contextState() const;
    std::optional<QString> contextSentence() const { return sentence_; }
    bool isPlayingOrig() const { return isPlayingOrig_; }
    std::optional<QList<ClipTiming>> origTimings() const { return origTimings_; }

    QCoro::Task<void> playPinyinPill(bool withMascot);
    QCoro::Task<void> playOriginalTextAudio(QString sentence);
    void stopOrigAudio();

    // Tests: forget the shared picture addresses and uploads.
    static void resetSharedCachesForTests();

signals:
    void contentChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PictureView;
    class HighlightLine;
    void rebuild();
    void refreshContext();
    void loadOrigTextIfNeeded();
    QCoro::Task<void> fetchImageForWord();
    QCoro::Task<void> loadCiyuTranslation(QString word);
    QCoro::Task<void> readOrigText(int attempt);
    void showPicture(const QString& address);
    void later(int ms, std::function<void()> step);
    CardLessonSelection selection() const;

    QList<ZiDataStruct> list_;
    QColor textColor_;
    CardBackEnvironment env_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    std::optional<QString> imageUrl_;
    bool isLoadingImage_ = false;
    std::optional<QImage> picture_;
    bool pictureFailed_ = false;
    std::optional<QString> ciyuTranslation_;
    std::optional<QString> lastCiyuWord_;

    std::optional<QString> origText_;
    std::optional<QStringList> origSegments_;
    std::optional<QList<ClipTiming>> origTimings_;
    bool origLoadStarted_ = false;
    std::unique_ptr<ClipPlayer> origPlayer_;
    bool isPlayingOrig_ = false;
    std::optional<QString> sentence_;

    bool builtLandscape_ = false;
    bool built_ = false;
    QBoxLayout* root_ = nullptr;
    QLabel* word_ = nullptr;
    QLabel* pinyin_ = nullptr;
    QWidget* pill_ = nullptr;
    PictureView* pictureView_ = nullptr;
    QLabel* translation_ = nullptr;
    QLabel* translationSpeaker_ = nullptr;
    QWidget* contextRow_ = nullptr;
    QLabel* contextLoading_ = nullptr;
    bool orientationQueued_ = false;
    QLabel* contextText_ = nullptr;
    QLabel* contextPlay_ = nullptr;
    QWidget* chips_ = nullptr;
};

}  // namespace quillon
