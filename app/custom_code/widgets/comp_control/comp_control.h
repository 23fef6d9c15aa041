#pragma once
// The composition assessment control: its input side and its results side
// over the flows in comp_control_flows.h, which own the composition, the
// result, the busy flag, the status line and the cache. On a screen whose
// shorter side is under 600 the two sides are the faces of a flip card,
// otherwise they stand side by side. The control shows the flows' state and
// forwards its actions to them.

#include "app/custom_code/assessment/comp_control_flows/comp_control_flows.h"
#include "app/custom_code/widgets/comp_control/comp_control_services.h"
#include "app/loomwork/controls/flip_card.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace quillon {

class CompActionChip;
class CompScoreBar;
class TurningCircleIndicator;

class CompControl : public QWidget, private CompControlView {
    Q_OBJECT
public:
    // `services` must name the app state.
    CompControl(double width, double height, std::function<void()> onHome, CompControlServices services,
                QWidget* parent = nullptr);
    ~CompControl() override;

    // The rules the control shows.
    CompControlFlows& flows() const { return *flows_; }

    // State.
    const SpeechDataStruct& speechData() const { return flows_->speechData(); }
    const StudentResultStruct& result() const { return flows_->result(); }
    bool isProcessing() const { return flows_->isProcessing(); }
    QString statusMessage() const { return flows_->statusMessage(); }
    int charCount() const { return _charCount; }
    bool showingResults() const { return _showingResults; }
    bool hasResults() const { return flows_->hasResults(); }
    // The scale the score bars and the band place the result on.
    const RubricScale& scoreScale() const { return flows_->scoreScale(); }
    bool isWide() const { return wide_; }
    const CompResultCache& resultCache() const { return flows_->resultCache(); }

    // Flows, as the actions run them.
    QCoro::Task<> evaluateComposition() { return flows_->evaluateComposition(); }
    QCoro::Task<> uploadFiles() { return flows_->uploadFiles(); }
    QCoro::Task<> downloadReport() { return flows_->downloadReport(); }
    void clearAll() { flows_->clearAll(); }
    // "New" and the header's refresh: asks before a title, topic, composition
    // or result on the screen is cleared; clears at once when there is none.
    QCoro::Task<> askToClearAll();
    void toggleLanguage() { flows_->toggleLanguage(); }
    void chooseLevel(StudentLevel level) { flows_->chooseLevel(level); }
    void flipToResults();
    void flipToInput();

    bool isChinese() const { return flows_->isChinese(); }
    QString languageForFunctions() const { return flows_->languageForFunctions(); }
    QString t(const QString& english, const QString& chinese) const { return flows_->t(english, chinese); }
    QString levelFullLabel(int index) const { return flows_->levelFullLabel(index); }
    // The level assessments use: the app state's, Primary 3 when unset.
    StudentLevel currentLevel() const { return flows_->currentLevel(); }

    // Parts of the screen.
    QLineEdit* titleField() const { return _titleController; }
    QPlainTextEdit* keyContentField() const { return _keyContentController; }
    QPlainTextEdit* compositionField() const { return _compositionController; }
    QLabel* countBadge() const { return countBadge_; }
    QFrame* statusBar() const { return statusBar_; }
    QLabel* statusLabel() const { return statusLabel_; }
    CompActionChip* uploadChip() const { return uploadChip_; }
    CompActionChip* evaluateChip() const { return evaluateChip_; }
    CompActionChip* resultsChip() const { return resultsChip_; }
    CompActionChip* backChip() const { return backChip_; }
    CompActionChip* reportChip() const { return reportChip_; }
    CompActionChip* newChip() const { return newChip_; }
    QToolButton* levelChip() const { return levelChip_; }
    QToolButton* languageChip() const { return languageChip_; }
    QToolButton* clearButton() const { return clearButton_; }
    QToolButton* homeButton() const { return homeButton_; }
    QLabel* bandLabel() const { return bandLabel_; }
    QLabel* scoreBadge() const { return scoreBadge_; }
    QList<CompScoreBar*> scoreBars() const { return scoreBars_; }
    QWidget* scorePanel() const { return scorePanel_; }
    QWidget* remarksCard() const { return remarksCard_; }
    QPlainTextEdit* remarksView() const { return remarksView_; }
    QLabel* noRemarksLabel() const { return noRemarksLabel_; }
    QLabel* placeholderLabel() const { return placeholderLabel_; }
    QLabel* placeholderIcon() const { return placeholderIcon_; }
    FlipCard* flipCard() const { return _flipCardKey; }
    // Height of the area holding the remarks or the placeholder, for a results side of the given height.
    static int resultAreaHeight(int sideHeight, bool withResults);

    // Re-reads the state into every part of the screen.
    void refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The input and score cards take the theme's surface colour.
    void styleCards();

private:
    // The view the flows talk to.
    QString titleText() const override;
    QString keyContentText() const override;
    QString compositionText() const override;
    void setCompositionText(const QString& text) override;
    void clearFields() override;
    void showResultsSide() override { flipToResults(); }
    void showInputSide() override { flipToInput(); }
    QCoro::Task<bool> askConsent() override;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override;
    void notify(const QString& message, const QColor& background) override;
    void setAppLanguage(const QString& code) override;

    void buildUi();
    // Side by side when the screen's shorter side is 600 or more (the input
    // side 0.46 of the control's width), else the two faces of a flip card.
    void applyLayout();
    QWidget* buildInputSide();
    QWidget* buildResultsSide();
    void runFlow(QCoro::Task<> (CompControl::*flow)());
    void retranslate();
    void openLevelMenu();

    CompControlServices services_;
    std::function<void()> onHome_;
    bool wide_ = true;
    bool layoutKnown_ = false;
    QWidget* sidesHolder_ = nullptr;
    int appStateListener_ = -1;

    int _charCount = 0;
    QLineEdit* _titleController = nullptr;
    QPlainTextEdit* _keyContentController = nullptr;
    QPlainTextEdit* _compositionController = nullptr;
    QPointer<FlipCard> _flipCardKey;
    bool _showingResults = false;
    std::unique_ptr<CompControlFlows> flows_;

    QWidget* inputSide_ = nullptr;
    QWidget* resultsSide_ = nullptr;
    QLabel* headerTitle_ = nullptr;
    QLabel* infoHeading_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* keyContentLabel_ = nullptr;
    QLabel* compositionHeading_ = nullptr;
    QLabel* countBadge_ = nullptr;
    QFrame* statusBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    TurningCircleIndicator* spinner_ = nullptr;
    CompActionChip* uploadChip_ = nullptr;
    CompActionChip* evaluateChip_ = nullptr;
    CompActionChip* resultsChip_ = nullptr;
    CompActionChip* backChip_ = nullptr;
    CompActionChip* reportChip_ = nullptr;
    CompActionChip* newChip_ = nullptr;
    QToolButton* homeButton_ = nullptr;
    QToolButton* levelChip_ = nullptr;
    QToolButton* languageChip_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QWidget* resultsHeader_ = nullptr;
    QLabel* bandEmoji_ = nullptr;
    QLabel* bandLabel_ = nullptr;
    QLabel* scoreBadge_ = nullptr;
    QToolButton* resultsLanguageChip_ = nullptr;
    QWidget* scorePanel_ = nullptr;
    QList<CompScoreBar*> scoreBars_;
    QWidget* resultArea_ = nullptr;
    QWidget* remarksCard_ = nullptr;
    QLabel* remarksHeading_ = nullptr;
    QPlainTextEdit* remarksView_ = nullptr;
    QLabel* noRemarksLabel_ = nullptr;
    QLabel* placeholderLabel_ = nullptr;
    QLabel* placeholderIcon_ = nullptr;
    QWidget* placeholder_ = nullptr;
};

}  // namespace quillon
