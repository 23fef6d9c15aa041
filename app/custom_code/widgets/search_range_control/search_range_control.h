#pragma once
// The range checker: a page on which a teacher or a pupil tests Chinese
// text against the syllabus, in three modes: the range check ("range":
// which characters the chosen book has not taught up to the chosen lesson,
// or does not teach at all, also coloured in the text), character
// appearances ("appear") and word search ("ci_search").
//
// The syllabus, book and lesson live in the app state (where the cards and
// games read them); every change made here rebuilds the app's lesson word
// list. Mode, switches, visibility, text and results belong to the page.
// Only the action button runs a search, one at a time; each mode keeps the
// result of its own last check, and shows nothing before its first one. Blank
// text is refused like empty text. A catalogue that
// fails to load stops the progress bar and says so; a range check that
// fails clears the previous rows and colouring and says so, so old results
// never pass for current ones.

#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/zi_struct.h"
#include "app/custom_code/widgets/search_range_control/range_highlight_text_controller.h"
#include "app/custom_code/widgets/search_range_control/search_range_context.h"
#include "app/loomwork/util/form_field_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class LWButtonWidget;
class LoomworkDropDownBase;
class RangeResultsView;

class SearchRangeControl : public QWidget {
    Q_OBJECT
public:
    explicit SearchRangeControl(SearchRangeContext context, QWidget* parent = nullptr);
    ~SearchRangeControl() override;

    // The page's fields.
    QString mode() const { return _mode; }
    std::optional<QString> selectedSyllabus() const { return _selectedSyllabus; }
    std::optional<QString> selectedBook() const { return _selectedBook; }
    std::optional<QString> selectedLevel() const { return _selectedLevel; }
    bool includeRead() const { return _includeRead; }
    bool includeWrite() const { return _includeWrite; }
    bool isLoading() const { return _isLoading; }
    bool loadFailed() const { return loadFailed_; }
    bool showInputs() const { return _showInputs; }
    bool showResults() const { return _showResults; }
    const QList<ZiStruct>& results() const { return _results; }
    const QList<BookStruct>& books() const { return _books; }
    const QList<BookStruct>& ciBooks() const { return _ciBooks; }
    // Whether the current mode has a result to show.
    bool hasResult() const;
    // The last message shown in the message bar.
    QString lastMessage() const { return lastMessage_; }

    QPlainTextEdit* textField() const { return textField_; }
    RangeHighlightTextController* textController() const { return _textController; }
    RangeResultsView* resultsView() const { return results_; }
    LWButtonWidget* actionButton() const { return action_; }
    LWButtonWidget* modeButton(const QString& mode) const;
    QProgressBar* progressBar() const { return progress_; }
    QLabel* loadErrorLabel() const { return loadError_; }
    QCheckBox* readSwitch() const { return read_; }
    QCheckBox* writeSwitch() const { return write_; }
    LoomworkDropDownBase* levelDropDown() const;
    LoomworkDropDownBase* bookDropDown() const;
    QWidget* inputsArea() const { return inputs_; }
    // The text field's least and greatest number of lines now.
    std::pair<int, int> textLines() const;

    // The page's actions, as their controls run them.
    void setMode(const QString& mode);
    QCoro::Task<void> runAction();
    QCoro::Task<void> chooseSyllabus(std::optional<QString> value);
    QCoro::Task<void> chooseBook(std::optional<QString> value);
    QCoro::Task<void> chooseLevel(std::optional<QString> value);
    void setIncludeRead(bool on);
    void setIncludeWrite(bool on);
    void toggleInputs();
    void toggleResults();
    QCoro::Task<void> loadSyllabusBooks();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    void build();
    void refresh();
    void rebuildDropDowns();
    void showMessage(const QString& message, bool success = false);
    QCoro::Task<void> updateCiList();
    // Shows the current mode's last result (nothing before its first check)
    // and the range check's colouring in range mode only.
    void showModeResult();
    QList<ZiStruct> searchCharacterAppearances() const;
    QList<ZiStruct> searchCiAppearances() const;

    SearchRangeContext context_;
    QString _mode = QStringLiteral("range");
    std::optional<QString> _selectedSyllabus, _selectedBook, _selectedLevel;
    bool _includeRead = true;
    bool _includeWrite = false;
    bool _isLoading = true;
    bool loadFailed_ = false;
    bool _showInputs = true;
    bool _showResults = true;
    QList<ZiStruct> _results;
    using HighlightType = RangeHighlightTextController::HighlightType;
    struct ModeResult {
        bool checked = false;
        QList<ZiStruct> rows;
        QHash<QString, HighlightType> highlights;
    };
    QHash<QString, ModeResult> byMode_;
    QList<BookStruct> _books, _ciBooks;
    QString lastMessage_;
    int loadGeneration_ = 0;

    std::unique_ptr<FormFieldController<QString>> syllabusController_, bookController_, levelController_;
    RangeHighlightTextController* _textController = nullptr;

    QScrollArea* scroll_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* backButton_ = nullptr;
    LWButtonWidget* inputsToggle_ = nullptr;
    QWidget* inputs_ = nullptr;
    LWButtonWidget* modeButtons_[3] = {};
    QLabel* syllabusHeading_ = nullptr;
    QLabel* bookHeading_ = nullptr;
    QLabel* levelHeading_ = nullptr;
    QVBoxLayout* dropColumn_ = nullptr;
    QPointer<QWidget> syllabusDrop_, bookDrop_, levelDrop_;
    QStringList bookOptions_, levelOptions_;
    QProgressBar* progress_ = nullptr;
    QLabel* loadError_ = nullptr;
    QCheckBox* read_ = nullptr;
    QCheckBox* write_ = nullptr;
    LWButtonWidget* action_ = nullptr;
    QLabel* fieldLabel_ = nullptr;
    QPlainTextEdit* textField_ = nullptr;
    QLabel* resultsTitle_ = nullptr;
    LWButtonWidget* resultsToggle_ = nullptr;
    RangeResultsView* results_ = nullptr;
    int builtLanguage_ = -1;
};

}  // namespace quillon
