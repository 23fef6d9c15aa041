#pragma once
// The OralAnswerTest2 page: the oral answer board alone under an app bar
// titled "Test Oral Answer" (blank in Chinese), scrollable. It counts the
// updates the board's model reports (updates()).
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/pages/quill/oral_answer_test2/oral_answer_test2_model.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace quillon {

class OralAnswerBoardWidget;

class OralAnswerTest2Widget : public QWidget {
    Q_OBJECT
public:
    explicit OralAnswerTest2Widget(OralAnswerEnvironment env = {}, QWidget* parent = nullptr);
    ~OralAnswerTest2Widget() override;

    const std::shared_ptr<OralAnswerTest2Model>& model() const { return _model; }
    OralAnswerBoardWidget* board() const { return board_; }
    QLabel* title() const { return title_; }
    int updates() const { return updates_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<OralAnswerTest2Model> _model;
    QLabel* title_ = nullptr;
    OralAnswerBoardWidget* board_ = nullptr;
    int updates_ = 0;
};

}  // namespace quillon
