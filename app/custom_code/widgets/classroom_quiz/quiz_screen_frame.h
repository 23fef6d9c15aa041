#pragma once
// What the two quiz screens share around their pages: the orange
// "Reconnecting…" strip along the top, the scrolling column the page of the
// current phase stands in (at the top, at most so wide), the page's colours
// and language (a change of either builds the page anew), the bilingual
// texts and the message bars.

#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace quillon {

class QuizScreenFrame : public QWidget {
    Q_OBJECT
public:
    // The text of the last message bar the screen asked for.
    const QString& lastMessage() const { return lastMessage_; }

protected:
    QuizScreenFrame(QuizScreenServices services, QWidget* parent);

    QString t(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    void showMessage(const QString& text, const QColor& colour, int ms);
    void setStripShown(bool shown);
    bool stripShown() const;
    // Puts the page in the column in place of the one before, which goes
    // after this turn of events; the column scrolls to the top unless kept.
    void setPage(QWidget* page, int maxWidth, bool keepScroll);

    // Builds the current phase's page (calls setPage).
    virtual void rebuild() = 0;

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QuizScreenServices s_;
    QPointer<QWidget> page_;
    QWidget* strip_ = nullptr;

private:
    bool lookChanged() const;

    QScrollArea* scroll_ = nullptr;
    QLabel* stripText_ = nullptr;
    QString lastMessage_;
    bool builtChinese_ = false;
    bool builtDark_ = false;
};

}  // namespace quillon
