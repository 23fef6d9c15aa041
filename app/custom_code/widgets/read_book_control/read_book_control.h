#pragma once
// The e-book reader: one lesson of the selected textbook as a grid of large
// characters with pinyin, its recording with a moving highlight, stepping
// between the lessons of the level, and the download veil while the grade's
// pack arrives (the lesson reloads when it is ready).
//
// It shows one of three views: loading, an error with Retry, or reading.
// Reading: header (back, book badge, lesson, pinyin chip, lesson stepping),
// the text area, and the playback controls: a bottom panel in portrait, a
// card at the bottom right in landscape (width above 1.2 times the height).
// The floating panda stands at the bottom right (above the controls) and
// shows the reader's own line (a tip, a pronunciation, a greeting) in its
// bubble for four seconds, leaving the mascot service's state alone. While the lesson has no text
// (its pack not on disk, or no text at all) Read Aloud, the pinyin chip and
// the auto-scroll toggle change nothing and say what is missing. Everything
// it uses comes in through its context, so tests give fakes.

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/reader/reader_lesson_content.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace quillon {

class CharacterGrid;
class Watchable;
class DownloadOverlay;
class GradeStateStore;
class LessonPlayer;
class ReaderButton;
class ReaderPanel;
class ReaderPlayback;
class TimerSource;
class WordTooltip;

struct ReadBookContext {
    BookContentManager* content = nullptr;       // none: no packs at all
    std::shared_ptr<ReaderWordLookup> words;     // none: no pinyin or translations
    GradeStateStore* packStates = nullptr;       // the app state's pack states
    Watchable* appState = nullptr;               // notifies when they change
    std::function<ReaderSelection()> selection;  // the app state's syllabus, book, lesson, level
    std::function<LessonPlayer*()> makePlayer;   // newLessonPlayer() when empty
    std::shared_ptr<TimerSource> timers;         // real timers when empty
    ReaderLessonContent::CatalogueLoader loadCatalogue;
    ReaderLessonContent::PathMapLoader loadPathMap;
    std::function<void()> haptic;  // a light pulse; nothing on this platform
    // The mascot whose lines the reader holds and whose panda floats over it; none: no panda.
    MascotBuddyService* mascot = nullptr;
    MascotBuddyEnvironment mascotView;
};

class ReadBookControl : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, reading };

    ReadBookControl(ReadBookContext context, std::function<void()> onBack, QWidget* parent = nullptr);
    ~ReadBookControl() override;

    // Landscape when the width is more than 1.2 times the height.
    static bool useLandscape(QSizeF screen);
    // At least one decimal digit and an "x": 1.0x, 0.75x.
    static QString speedText(double speed);

    View view() const;
    bool landscape() const { return landscape_; }
    ReaderLessonContent& content() const { return *content_; }
    ReaderPlayback& playback() const { return *playback_; }
    CharacterGrid* grid() const { return grid_; }
    QScrollArea* textArea() const { return scroll_; }
    DownloadOverlay* downloadOverlay() const { return overlay_; }
    WordTooltip* tooltip() const { return tooltip_; }
    ReaderButton* backButton() const { return back_; }
    ReaderButton* previousButton() const { return prev_; }
    ReaderButton* nextButton() const { return next_; }
    ReaderButton* counter() const { return counter_; }
    ReaderButton* pinyinChip() const { return pinyinChip_; }
    ReaderButton* readAloudButton() const { return readAloud_; }
    ReaderButton* speedChip() const { return speed_; }
    ReaderButton* autoScrollButton() const { return autoScroll_; }
    ReaderButton* retryButton() const { return retry_; }
    ReaderPanel* controlsPanel() const { return panel_; }
    MascotBuddyWidget* mascot() const { return mascot_; }
    QString lessonTitle() const;
    QString noticeText() const;
    QString positionText() const;
    QString durationText() const;
    bool autoScroll() const { return _autoScroll; }
    bool showPinyin() const { return _showPinyin; }
    // The panda's current line (held for four seconds), empty when none.
    const QString& mascotLine() const { return mascotLine_; }
    const QString& lastMessage() const { return lastMessage_; }

    void changeSpeedFromMenu(double speed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void relayout();
    void onAppStateChanged();
    void onHighlightMoved(int index);
    void autoScrollToHighlight();
    void updateOverlay();
    void showSpeech(const QString& line);
    void triggerLessonSpeech();
    void triggerReadingTip();
    void onMascotChanged();
    void makeMascot();
    void showMessage(const QString& message);
    // Why the lesson has no text, as the end of a sentence; empty when it has text.
    QString missingText() const;
    // With no text: shows the lead-in followed by what is missing, and answers true.
    bool sayWhatIsMissing(const char16_t* en, const char16_t* zh);
    bool chinese() const;
    bool dark() const;
    void openSpeedMenu();

    ReadBookContext context_;
    std::function<void()> onBack_;
    std::unique_ptr<ReaderLessonContent> content_;
    ReaderPlayback* playback_ = nullptr;
    std::shared_ptr<TimerSource> timers_;
    bool _autoScroll = true;
    bool _showPinyin = true;
    bool landscape_ = false;
    bool tablet_ = false;
    int listener_ = 0;
    int mascotListener_ = 0;
    QString mascotLine_;
    QString lastMessage_;
    std::unique_ptr<QObject> _speechTimer;

    ReaderButton* back_;
    ReaderButton* badge_;
    QLabel* title_;
    ReaderButton* pinyinChip_;
    ReaderButton* prev_;
    ReaderButton* counter_;
    ReaderButton* next_;
    QLabel* notice_;
    QScrollArea* scroll_;
    CharacterGrid* grid_;
    DownloadOverlay* overlay_;
    ReaderPanel* panel_;
    QLabel* position_;
    QLabel* duration_;
    ReaderButton* readAloud_;
    ReaderButton* speed_;
    ReaderButton* autoScroll_;
    ReaderButton* retry_;
    MascotBuddyWidget* mascot_ = nullptr;
    WordTooltip* tooltip_;
    QVariantAnimation* scrollAnimation_;
    QRectF progressBar_;
    QPixmap background_;
    QString backgroundKey_;
};

}  // namespace quillon
