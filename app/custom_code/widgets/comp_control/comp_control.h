#pragma once
// The composition assessment control. It owns the composition being assessed
// (typed, pasted, or read from uploaded photos, PDF files and recordings),
// the result on show, the busy flag and the status line, and the in-memory
// cache of typed evaluations. Every new result is appended to the app state's
// result list, which the Report action exports.
//
// Guarantees: one flow at a time (the busy flag disables Upload, Evaluate and
// Report); nothing is sent to an AI service before the consent gate says yes;
// a failed evaluation is reported and stores nothing; a correction that comes
// back empty or unreadable leaves the text as it was read; an uploaded result
// carries the file's own name. On a screen whose shorter side is under 600
// the two sides are the faces of a flip card, otherwise they stand side by
// side.

#include "app/app_state/app_enums.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/widgets/comp_control/comp_control_services.h"
#include "app/custom_code/widgets/comp_control/comp_result_cache.h"
#include "app/loomwork/controls/flip_card.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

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

class CompControl : public QWidget {
    Q_OBJECT
public:
    CompControl(double width, double height, std::function<void()> onHome = {}, CompControlServices services = {},
                QWidget* parent = nullptr);
    ~CompControl() override;

    // State.
    const SpeechDataStruct& speechData() const { return _speechData; }
    const StudentResultStruct& result() const { return _result; }
    bool isProcessing() const { return _isProcessing; }
    QString statusMessage() const { return _statusMessage; }
    int charCount() const { return _charCount; }
    bool showingResults() const { return _showingResults; }
    bool hasResults() const;
    // The scale the score bars and the band place the result on.
    const RubricScale& scoreScale() const { return scale_; }
    bool isWide() const { return wide_; }
    const CompResultCache& resultCache() const { return _resultCache; }

    // Flows, as the actions run them.
    QCoro::Task<> evaluateComposition();
    QCoro::Task<> uploadFiles();
    QCoro::Task<> downloadReport();
    void clearAll();
    void toggleLanguage();
    void chooseLevel(StudentLevel level);
    void flipToResults();
    void flipToInput();

    bool isChinese() const;
    QString languageForFunctions() const;
    QString t(const QString& english, const QString& chinese) const;
    QString levelFullLabel(int index) const;
    // The level assessments use: the app state's, Primary 3 when unset.
    StudentLevel currentLevel() const;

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

private:
    void buildUi();
    QWidget* buildInputSide();
    QWidget* buildResultsSide();
    void setStatus(const QString& message);
    void runFlow(QCoro::Task<> (CompControl::*flow)());
    void retranslate();
    void openLevelMenu();

    CompControlServices services_;
    std::function<void()> onHome_;
    bool wide_ = true;
    int appStateListener_ = -1;

    SpeechDataStruct _speechData;
    StudentResultStruct _result;
    bool _isProcessing = false;
    QString _statusMessage;
    int _charCount = 0;
    QLineEdit* _titleController = nullptr;
    QPlainTextEdit* _keyContentController = nullptr;
    QPlainTextEdit* _compositionController = nullptr;
    QPointer<FlipCard> _flipCardKey;
    bool _showingResults = false;
    CompResultCache _resultCache;
    // The scale of the rubric the result on show was scored with.
    RubricScale scale_;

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
