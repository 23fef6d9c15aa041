#pragma once
// The panel under the student list for the active completed student: its
// avatar and name with a close button, then its score bars and remarks
// (each remark at most three lines).

#include "app/backend/schema/structs/student_result_struct.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace quillon::batch_oral {

class BatchAvatar;
class BatchElidedText;
class BatchOralRunController;
class BatchScoreBar;

class BatchDetailPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 210;

    explicit BatchDetailPanel(QWidget* parent = nullptr);

    // Shows the student at the index (which must be completed with a result).
    void present(const BatchOralRunController& controller, int index);

    QLabel* nameLabel() const { return name_; }
    BatchScoreBar* fluencyBar() const { return fluency_; }
    BatchElidedText* englishRemarks() const { return english_; }
    BatchElidedText* chineseRemarks() const { return chinese_; }

signals:
    void closeClicked();

private:
    BatchAvatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    QToolButton* close_ = nullptr;
    BatchScoreBar* content_ = nullptr;
    BatchScoreBar* expression_ = nullptr;
    BatchScoreBar* fluency_ = nullptr;
    BatchScoreBar* overall_ = nullptr;
    BatchElidedText* english_ = nullptr;
    BatchElidedText* chinese_ = nullptr;
};

}  // namespace quillon::batch_oral
