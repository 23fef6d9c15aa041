#pragma once
// The Composition2 page: an optional title and key content, a composition
// typed or read from uploaded photos, PDF files and recordings, and, for each
// uploaded file in turn, its text read, corrected, scored and shown in the
// Score and Remark fields. Evaluate scores the composition as typed, Clear
// empties the composition and its result, Report exports the app state's
// result list as a workbook. Its fixed texts come from the translation table.
//
// Guarantees: one chain at a time (an upload run refuses a second start and
// Evaluate while it runs); nothing goes to an AI service before the consent
// gate says yes; a file without readable text is reported and skipped; a
// correction that comes back empty or unreadable keeps the text as read; a
// failed evaluation is reported and leaves no result on show; a result
// carries the uploaded file's own name. The chains keep working on the model
// when the page goes away meanwhile, and touch the page only while it exists.

#include "app/backend/schema/structs/student_result_struct.h"
#include "app/custom_code/assessment/composition2_flows/composition2_flows.h"
#include "app/custom_code/widgets/comp_control/comp_control_services.h"
#include "app/pages/quill/composition2/composition2_model.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace quillon {

class LevelLanguageComponentWidget;
class LoadingIndicator;
class LoomworkIconButton;
class LWButtonWidget;

class Composition2Widget : public PageFrame, private Composition2View {
    Q_OBJECT
public:
    // `services` must name the app state.
    explicit Composition2Widget(CompControlServices services, QWidget* parent = nullptr);
    ~Composition2Widget() override;

    const std::shared_ptr<Composition2Model>& model() const { return _model; }
    bool isWide() const { return wide_; }
    bool isEvaluating() const { return flows_->isEvaluating(); }
    bool isUploading() const { return flows_->isUploading(); }
    // The chains the page's buttons run.
    Composition2Flows& flows() const { return *flows_; }

    QCoro::Task<> uploadFiles() { return flows_->uploadFiles(); }
    QCoro::Task<> evaluate() { return flows_->evaluate(); }
    void clear() { flows_->clear(); }
    QCoro::Task<> downloadReport() { return flows_->downloadReport(); }
    // The selector's language change: the Score and Remark texts in the new language.
    QCoro::Task<> onLanguageChanged() { return flows_->onLanguageChanged(); }

    // Parts of the screen.
    QFrame* appBar() const { return appBar_; }
    LevelLanguageComponentWidget* selector() const { return selector_; }
    QPlainTextEdit* titleField() const { return titleField_; }
    QPlainTextEdit* keyContentField() const { return keyContentField_; }
    QPlainTextEdit* compositionField() const { return compositionField_; }
    QPlainTextEdit* scoreField() const { return scoreField_; }
    QPlainTextEdit* remarkField() const { return remarkField_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* keyContentLabel() const { return keyContentLabel_; }
    QLabel* compositionLabel() const { return compositionLabel_; }
    QLabel* scoreLabel() const { return scoreLabel_; }
    QLabel* remarkLabel() const { return remarkLabel_; }
    LoomworkIconButton* fileUploadButton() const { return fileUploadButton_; }
    LoomworkIconButton* clearButton() const { return clearButton_; }
    LoomworkIconButton* uploadButton() const { return uploadButton_; }
    LoadingIndicator* loadingIndicator() const { return loadingIndicator_; }
    LWButtonWidget* evaluateButton() const { return evaluateButton_; }
    LWButtonWidget* reportButton() const { return reportButton_; }
    QWidget* inputSection() const { return inputSection_; }
    QWidget* resultSection() const { return resultSection_; }
    QList<QScrollArea*> scrollAreas() const { return scrollAreas_; }

    // Re-reads the model and the locale into the screen.
    void refresh();

private:
    // The view the flows talk to.
    QCoro::Task<bool> askConsent() override;
    void notify(const QString& message, const QColor& background) override;
    void showUploadMessage(const QString& text, bool loading) override;
    void hideUploadMessage() override;

    void buildUi();
    void refreshLabels();
    QWidget* buildInputSection();
    QWidget* buildResultSection();
    QString text(const char* key) const;

    CompControlServices services_;
    std::shared_ptr<Composition2Model> _model;
    std::unique_ptr<Composition2Flows> flows_;
    bool wide_ = true;
    bool tearingDown_ = false;
    int appStateListener_ = -1;

    QFrame* appBar_ = nullptr;
    LevelLanguageComponentWidget* selector_ = nullptr;
    QWidget* inputSection_ = nullptr;
    QWidget* resultSection_ = nullptr;
    QList<QScrollArea*> scrollAreas_;
    QPlainTextEdit* titleField_ = nullptr;
    QPlainTextEdit* keyContentField_ = nullptr;
    QPlainTextEdit* compositionField_ = nullptr;
    QPlainTextEdit* scoreField_ = nullptr;
    QPlainTextEdit* remarkField_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* keyContentLabel_ = nullptr;
    QLabel* compositionLabel_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QLabel* remarkLabel_ = nullptr;
    LoomworkIconButton* fileUploadButton_ = nullptr;
    LoomworkIconButton* clearButton_ = nullptr;
    LoomworkIconButton* uploadButton_ = nullptr;
    LoadingIndicator* loadingIndicator_ = nullptr;
    LWButtonWidget* evaluateButton_ = nullptr;
    LWButtonWidget* reportButton_ = nullptr;
};

}  // namespace quillon
