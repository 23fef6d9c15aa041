#pragma once
// A plain page for a classroom screen that is not built yet: a back arrow
// that closes it, its title, and what the finished screen will show.

#include "app/pages/shells/page_frame.h"

class QLabel;
class QToolButton;

namespace quillon {

class ClassroomStandInPage : public PageFrame {
    Q_OBJECT
public:
    ClassroomStandInPage(QString titleEn, QString titleZh, QString aboutEn, QString aboutZh, QWidget* parent = nullptr);

    QString titleText() const;
    QString aboutText() const;
    QToolButton* backButton() const { return back_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    QString titleEn_, titleZh_, aboutEn_, aboutZh_;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* about_ = nullptr;
};

}  // namespace quillon
