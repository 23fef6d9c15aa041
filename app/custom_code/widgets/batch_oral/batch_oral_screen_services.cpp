/*
 * Backs a batch oral run with the app's own parts, so the run itself never touches a widget or a
 * dialog. Most methods are thin adapters: they call one app function and reshape its result into
 * the types of the services interface. The calls that wait on the user or on a file are coroutines
 * and keep what they need in their own frames. The screen widget is held through a guarded pointer
 * and may vanish while a run goes on, whereas the app state is held by plain reference.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_screen_services.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/widget_util/download_file.h"
#include "app/loomwork/util/lw_uploaded_file.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QDebug>
#include <QStandardPaths>

#include <stdexcept>

namespace quillon::batch_oral {

namespace {

// The keys through the reader start-up installs (the remote configuration).
GeminiEnvironment appEnvironment() { return GeminiEnvironment{}; }

}  // namespace

BatchOralScreenServices::BatchOralScreenServices(QWidget* context, LWAppState& appState)
    : BatchOralNetworkServices(appEnvironment()), context_(context), appState_(appState) {}

QCoro::Task<bool> BatchOralScreenServices::ensureAiConsent() {
    QPointer<QWidget> context = context_;
    const AiConsentEnvironment appConsent;
    // The namespace is spelled out because the bare name would find this member function first.
    // The consent environment is a local of the coroutine, so it lives until the awaited call has
    // finished.
    co_return co_await quillon::ensureAiConsent(context.data(), appConsent);
}

QCoro::Task<std::optional<QList<PickedAudioFile>>> BatchOralScreenServices::pickFiles() {
    const std::optional<QList<SelectedFile>> selected = co_await selectFiles(std::nullopt, true);
    // No selection stays distinct from an empty list on its way to the caller.
    if (!selected) co_return std::nullopt;
    QList<PickedAudioFile> out;
    // The braces fill PickedAudioFile by position; swapping the two strings would still compile.
    for (const SelectedFile& f : *selected) out.append({f.storagePath, f.bytes, f.originalFilename});
    co_return out;
}

std::optional<QString> BatchOralScreenServices::oralRubric(int gradeIndex) const {
    return moeStandardFor(true, gradeIndex);
}

std::optional<int> BatchOralScreenServices::appGradeIndex() const {
    const std::optional<StudentLevel> level = appState_.student();
    if (!level) return std::nullopt;
    return gradeIndex(*level);
}

bool BatchOralScreenServices::isChinese() const {
    try {
        // Language index 1 counts as Chinese. If the lookup through the widget throws, the current
        // localisation decides instead.
        return LWLocalizations::of(context_.data()).languageIndex() == 1;
    } catch (const std::exception&) {
        return LWLocalizations::current().languageIndex() == 1;
    }
}

void BatchOralScreenServices::showNotice(const QString& message, NoticeKind kind, int durationMs) {
    // The guarded pointer is null once the screen is gone, and the notice is then dropped. A live
    // screen without a message bar host gets a log line instead.
    if (!context_) return;
    if (MessageBarHost* host = MessageBarHost::maybeOf(context_.data())) {
        host->showMessageBar(message, palette::noticeColor(kind), durationMs);
        return;
    }
    qDebug().noquote() << QStringLiteral("BatchOral: ") + message;
}

QCoro::Task<QString> BatchOralScreenServices::saveReport(QString fileName, QByteArray bytes) {
    LWUploadedFile file;
    file.name = fileName;
    file.bytes = std::move(bytes);
    co_return co_await downloadFile(fileName, file);
}

QString BatchOralScreenServices::documentsFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The returned object keeps a reference to `appState`, which must therefore outlive it; `context`
// may be destroyed earlier.
std::shared_ptr<BatchOralServices> makeBatchOralScreenServices(QWidget* context, LWAppState& appState) {
    return std::make_shared<BatchOralScreenServices>(context, appState);
}

}  // namespace quillon::batch_oral
