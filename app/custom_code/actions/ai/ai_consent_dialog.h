#pragma once
// The AI data notice: which outside services receive which of the pupil's
// data, in English or Chinese, with a decline and an agree button. It is
// modal; only its buttons answer (Escape counts as declining). The body
// scrolls when it does not fit.

#include <QDialog>
#include <QString>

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

private:
    QLabel* body_ = nullptr;
    QPushButton* decline_ = nullptr;
    QPushButton* agree_ = nullptr;
};

}  // namespace quillon
