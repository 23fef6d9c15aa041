#pragma once
// The AI data notice: which outside services receive which of the pupil's
// data, in English or Chinese, with a decline button (left, plain) and an
// agree button (right, raised). It is modal; only its buttons answer (Escape
// counts as declining). The body scrolls when it does not fit. Given a
// widget, it covers that widget's window: a card in the window's theme on a
// dimmed backdrop.

#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace quillon {

struct AiConsentTexts {
    QString title;
    QString body;
    QString decline;
    QString agree;
};

// The notice's texts; body lines are joined by line feeds.
AiConsentTexts aiConsentTexts(bool chinese);

class AiConsentDialog : public QDialog {
    Q_OBJECT
public:
    explicit AiConsentDialog(bool chinese, QWidget* parent = nullptr);

    QLabel* bodyLabel() const { return body_; }
    QPushButton* declineButton() const { return decline_; }
    QPushButton* agreeButton() const { return agree_; }
    QFrame* card() const { return card_; }
    // A button's label as it reads on screen.
    static QString shownText(const QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> host_;
    QFrame* card_ = nullptr;
    QLabel* body_ = nullptr;
    QPushButton* decline_ = nullptr;
    QPushButton* agree_ = nullptr;
};

}  // namespace quillon
