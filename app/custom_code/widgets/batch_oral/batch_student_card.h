#pragma once
// One student's card in the list: selection box (pending and failed
// students), avatar, name with the "Active" badge, the score or the error
// under it, the status, and the remove and unfold buttons; the transcript
// box below when unfolded. The card of the student under assessment has an
// indigo border, the active card a green one.
//
// The card shows a CardLook; presenting an unchanged look touches nothing,
// so the screen may present every card on every change of state cheaply.

#include "app/custom_code/widgets/batch_oral/batch_student.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QToolButton;

namespace quillon::batch_oral {

class BatchAvatar;
class BatchBadge;
class BatchElidedText;
class BatchOralRunController;
class BatchSpinner;

enum class CardEmphasis { none, current, active };

struct CardLook {
    QString id;
    QString displayName;
    StudentStatus status = StudentStatus::pending;
    bool showCheckbox = false;
    bool checked = false;
    bool showActiveBadge = false;
    QString activeBadge;
    QString subline;
    QColor sublineColor;
    QString statusLabel;
    bool showRemove = false;
    bool showExpand = false;
    bool expanded = false;
    QString transcriptLabel;
    QString transcript;
    CardEmphasis emphasis = CardEmphasis::none;
    QString removeTip;
    QString expandTip;

    bool operator==(const CardLook&) const = default;

    // The look of the student at position index of the controller's list.
    static CardLook of(const BatchOralRunController& controller, int index);
};

// The error text as a card shows it: the first 40 characters and "..." when longer.
QString errorPreview(const QString& error);

class BatchStudentCard : public QFrame {
    Q_OBJECT
public:
    explicit BatchStudentCard(QWidget* parent = nullptr);

    void present(const CardLook& look);
    const CardLook& look() const { return look_; }

    QCheckBox* checkbox() const { return checkbox_; }
    QToolButton* removeButton() const { return remove_; }
    QToolButton* expandButton() const { return expand_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* sublineLabel() const { return subline_; }
    BatchElidedText* transcriptBox() const { return transcript_; }

signals:
    void tapped(const QString& id);
    void selectionToggled(const QString& id);
    void removeClicked(const QString& id);
    void expandClicked(const QString& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CardLook look_;
    bool presented_ = false;
    QCheckBox* checkbox_ = nullptr;
    QWidget* checkboxGap_ = nullptr;
    BatchAvatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    BatchBadge* badge_ = nullptr;
    QLabel* subline_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    BatchSpinner* spinner_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QToolButton* remove_ = nullptr;
    QToolButton* expand_ = nullptr;
    QFrame* transcriptFrame_ = nullptr;  // a tinted box
    QLabel* transcriptTitle_ = nullptr;
    BatchElidedText* transcript_ = nullptr;
};

}  // namespace quillon::batch_oral
