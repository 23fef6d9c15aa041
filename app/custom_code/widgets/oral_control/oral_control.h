/*
 * Declares the widget that is also, privately, the view its flows talk back to. A button's click
 * goes through a forwarding method to the flows; these answer either through the view overrides,
 * which touch the fields or turn the card, or through a change signal that ends in refresh. The
 * widgets are plain pointers owned by Qt's parent tree, while the flows are owned here. The two
 * sides move between holders when the layout changes, so the pointers to them stay valid while
 * those to the holders are replaced.
 */
#pragma once
// The single oral assessment screen: its two sides (input and results, side
// by side on a window whose shorter side is 600 or more, the two faces of a
// flip card below that) over the flows in oral_control_flows.h, which own
// the answer, its correction, the evaluation and its cache. The screen shows
// the flows' state and forwards its buttons to them.

#include "app/custom_code/assessment/oral_control_flows/oral_control_flows.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QHBoxLayout;
class QFrame;
class QScrollArea;
class QStackedLayout;

namespace quillon {

class FlipCard;
class LWAppState;
class BarWaveIndicator;
class TurningCircleIndicator;
namespace oral {
class OralActionWrap;
class OralFileTile;
class OralResultsView;
}  // namespace oral

// Inherits the view privately, so only the screen itself can hand it to the flows, and outside
// code cannot write the answer or turn the card through it. QWidget must stay the first base, as
// moc requires.
class OralControl : public QWidget, private oral::OralControlView {
    Q_OBJECT
public:
    // Makes the screen's collaborators for the screen being built (its
    // dialogs and notices go to that screen's window).
    using ServicesFor = std::function<std::shared_ptr<oral::OralServices>(QWidget* screen)>;

    // `services` must give collaborators.
    OralControl(double width, double height, std::function<void()> onHome, const ServicesFor& services,
                LWAppState& appState, QWidget* parent = nullptr);
    // The same with collaborators made beforehand.
    OralControl(double width, double height, std::function<void()> onHome, std::shared_ptr<oral::OralServices> services,
                LWAppState& appState, QWidget* parent = nullptr);
    ~OralControl() override;

    // The rules the screen shows; its buttons start their operations.
    oral::OralControlFlows& flows() const { return *flows_; }

    // The operations the screen's buttons start, forwarded to the flows.
    QCoro::Task<void> toggleRecording() { return flows_->toggleRecording(); }
    // These tasks may be awaited or dropped: a QCoro task starts when it is called and runs on
    // after its handle is gone, which is how the buttons use them.
    QCoro::Task<void> uploadFiles() { return flows_->uploadFiles(); }
    QCoro::Task<void> evaluateManual() { return flows_->evaluateManual(); }
    QCoro::Task<void> playCurrentAudio() { return flows_->playCurrentAudio(); }
    QCoro::Task<void> downloadCurrentAudio() { return flows_->downloadCurrentAudio(); }
    QCoro::Task<void> downloadReport() { return flows_->downloadReport(); }
    void clearAll() { flows_->clearAll(); }
    void pickLevel(int gradeIndex) { flows_->pickLevel(gradeIndex); }

    // What the screen shows, for the page and tests.
    const SpeechDataStruct& speechData() const { return flows_->speechData(); }
    const StudentResultStruct& result() const { return flows_->result(); }
    const std::optional<NBestStruct>& pronResult() const { return flows_->pronResult(); }
    bool isRecording() const { return flows_->isRecording(); }
    bool isProcessing() const { return flows_->isProcessing(); }
    bool isAudio() const { return flows_->isAudio(); }
    bool isPlaying() const { return flows_->isPlaying(); }
    // Stays false in the wide layout, where both sides are on view and there is no card to turn.
    bool showingResults() const { return _showingResults; }
    bool isWideLayout() const;
    QString statusMessage() const { return flows_->statusMessage(); }
    QPlainTextEdit* inputField() const { return inputField_; }
    QLineEdit* titleField() const { return titleField_; }
    QWidget* frontSide() const { return front_; }
    QWidget* backSide() const { return back_; }
    // Null in the wide layout, and a new object after each change back to the narrow one, so
    // callers must not keep it.
    FlipCard* flipCard() const { return flipCard_; }
    oral::OralResultsView* resultsView() const { return resultsView_; }
    QLabel* remarksLabel() const { return remarksLabel_; }
    QLabel* answerHeading() const { return answerHeading_; }
    QLabel* recordingLabel() const { return recordingLabel_; }
    QPushButton* levelButton() const { return levelButton_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* uploadButton() const { return uploadButton_; }
    QPushButton* playButton() const { return playButton_; }
    QPushButton* saveAudioButton() const { return saveAudioButton_; }
    QPushButton* evaluateButton() const { return evaluateButton_; }
    QPushButton* backToInputButton() const { return backButton_; }
    QPushButton* downloadReportButton() const { return reportButton_; }
    QPushButton* clearAllButton() const { return clearButton_; }
    QWidget* statusLine() const { return statusBar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Watches the record row and the back side, whose sizes can change without a resize of the
    // screen itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view the flows talk to.
    QString answerText() const override;
    void setAnswerText(const QString& text) override;
    QString titleText() const override;
    void clearFields() override;
    // Has no effect in the wide layout, or when that side is already up.
    void showResultsSide() override { flipToResults(); }
    void showInputSide() override { flipToInput(); }
    QString languageCode() const override;
    void setAppLanguage(const QString& code) override;

    bool isChinese() const { return flows_->isChinese(); }
    QString t(const QString& en, const QString& zh) const { return flows_->t(en, zh); }
    int gradeIndex() const { return flows_->gradeIndex(); }
    QString levelFullLabel(int index) const { return flows_->levelFullLabel(index); }
    void flipToResults();
    void flipToInput();
    void toggleLanguage() { flows_->toggleLanguage(); }

    void buildScreens();
    void applyCardColours();
    void layoutFileTiles(bool hasAudio);
    void applyLayout();
    void refresh();

    // Held by reference, so the app state must outlive this screen, whose destructor still calls
    // it.
    LWAppState& appState_;
    double width_;
    double height_;
    // Empty when the screen has no way home; buildScreens then makes no home button and
    // homeButton_ stays null.
    std::function<void()> onHome_;
    bool _showingResults = false;
    // Set before the screens are built and reset in the destructor's body, while the fields it can
    // reach through the view still exist.
    std::unique_ptr<oral::OralControlFlows> flows_;

    QWidget* front_ = nullptr;
    QWidget* back_ = nullptr;
    FlipCard* flipCard_ = nullptr;
    // Exactly one of this and flipCard_ is set once applyLayout has run.
    QWidget* wideRow_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QPlainTextEdit* inputField_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QPushButton* recordButton_ = nullptr;
    QPushButton* uploadButton_ = nullptr;
    QPushButton* saveAudioButton_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QWidget* recordRow_ = nullptr;
    QWidget* answerCard_ = nullptr;
    // The brightness the cards were last coloured for.
    std::optional<bool> cardsDark_;
    QHBoxLayout* tilesLayout_ = nullptr;
    // The same three objects as uploadButton_, saveAudioButton_ and playButton_, kept by their own
    // type for setMetrics and setGlyph.
    oral::OralFileTile* uploadTile_ = nullptr;
    oral::OralFileTile* saveTile_ = nullptr;
    oral::OralFileTile* playTile_ = nullptr;
    BarWaveIndicator* recordingWave_ = nullptr;
    oral::OralActionWrap* actionWrap_ = nullptr;
    QPushButton* evaluateButton_ = nullptr;
    QPushButton* levelButton_ = nullptr;
    QPushButton* languageButton_ = nullptr;
    QPushButton* resultsLanguageButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* homeButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QWidget* statusBar_ = nullptr;
    TurningCircleIndicator* statusSpinner_ = nullptr;
    QLabel* recordingLabel_ = nullptr;
    oral::OralResultsView* resultsView_ = nullptr;
    QLabel* remarksLabel_ = nullptr;
    QWidget* remarksBox_ = nullptr;
    QLabel* remarksHeading_ = nullptr;
    QWidget* remarksHeadingRow_ = nullptr;
    QLabel* placeholderIcon_ = nullptr;
    QLabel* answerHeading_ = nullptr;
    QFrame* remarksDivider_ = nullptr;
    QScrollArea* remarksScroll_ = nullptr;
    // The layout last applied, not the one the window calls for now; it means something only once
    // layoutKnown_ is true.
    bool wide_ = false;
    // Lets the first applyLayout through even on a narrow window, since wide_ starts out false as
    // well.
    bool layoutKnown_ = false;
    // Set first in the destructor; refresh returns at once after it, and hideEvent no longer
    // touches the recording.
    bool disposed_ = false;
    // True while refresh runs, so the resize and palette events it causes do not start it again.
    bool refreshing_ = false;
    Watchable::ListenerId listenerId_{};
};

}  // namespace quillon
