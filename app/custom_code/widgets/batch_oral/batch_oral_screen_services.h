#pragma once
// The batch services as the app's screen uses them: the network calls of
// BatchOralNetworkServices with keys from remote configuration, and the
// screen-bound parts taken from the app: the AI-consent gate, the file
// selection, the built-in oral rubrics, the app state's level, the
// interface language, the message bar and the file saver.

#include "app/custom_code/widgets/batch_oral/batch_oral_network_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillon {
class LWAppState;
}

namespace quillon::batch_oral {

class BatchOralScreenServices : public BatchOralNetworkServices {
public:
    // The pupil's grade is read from `appState`.
    BatchOralScreenServices(QWidget* context, LWAppState& appState);

    QCoro::Task<bool> ensureAiConsent() override;
    QCoro::Task<std::optional<QList<PickedAudioFile>>> pickFiles() override;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override;
    std::optional<QString> oralRubric(int gradeIndex) const override;
    std::optional<int> appGradeIndex() const override;
    bool isChinese() const override;
    void showNotice(const QString& message, NoticeKind kind, int durationMs) override;
    QCoro::Task<QString> saveReport(QString fileName, QByteArray bytes) override;
    QString documentsFolder() const override;

private:
    QPointer<QWidget> context_;
    LWAppState& appState_;
};

std::shared_ptr<BatchOralServices> makeBatchOralScreenServices(QWidget* context, LWAppState& appState);

}  // namespace quillon::batch_oral
