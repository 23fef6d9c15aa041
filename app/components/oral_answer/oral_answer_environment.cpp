/*
 * Routes what an oral answer card needs from outside through one set of methods. Consent,
 * permission, dialogs, notices and file picking use the function set in the environment when there
 * is one, and the application's own otherwise. The delayed calls and the app state have no such
 * fallback and must be set before use.
 */
#include "app/components/oral_answer/oral_answer_environment.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/loomwork/controls/copyable_text_popup.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/upload_widgets/upload_message.h"
#include "app/loomwork/util/permissions.h"

#include <QMessageBox>
#include <QPointer>

namespace quillon {

// The scope lookup throws when it fails, so the catch is an expected route here and not an error
// to report.
LWLocalizations localizationsFor(const QWidget* context) {
    try {
        return LWLocalizations::of(context);
    } catch (const std::exception&) {
        return LWLocalizations::current();
    }
}

QCoro::Task<bool> OralAnswerEnvironment::askConsent(QWidget* context) const {
    QCoro::Task<bool> asking = consent ? consent(context) : ensureAiConsent(context);
    co_return co_await std::move(asking);
}

QCoro::Task<bool> OralAnswerEnvironment::askMicrophonePermission() const {
    if (microphonePermission) co_return microphonePermission();
    // The request itself returns no answer, so the status is read once it has finished; read
    // earlier, it would miss the user's choice.
    QCoro::Task<void> requesting = requestPermission(Permission::microphone);
    co_await std::move(requesting);
    QCoro::Task<bool> reading = getPermissionStatus(Permission::microphone);
    co_return co_await std::move(reading);
}

void OralAnswerEnvironment::showAlert(QWidget* context, const QString& title, const QString& text) const {
    if (alert) {
        alert(context, title, text);
        return;
    }
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, context);
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void OralAnswerEnvironment::showCopyable(QWidget* context, const QString& text) const {
    if (copyablePopup) {
        copyablePopup(context, text);
        return;
    }
    // The values are passed as parameters because a coroutine copies those into its frame, while
    // captures would die with the temporary lambda.
    [](QPointer<QWidget> where, QString shown) -> QCoro::Task<void> {
        if (where) co_await showCopyableTextPopup(where, shown);
    }(context, text);
}

void OralAnswerEnvironment::showNotice(QWidget* context, const QString& text, bool loading) const {
    if (notice) {
        notice(context, text, loading);
        return;
    }
    if (context) showUploadMessage(context, text, loading);
}

void OralAnswerEnvironment::hideNoticeOf(QWidget* context) const {
    if (hideNotice) {
        hideNotice(context);
        return;
    }
    if (context) hideUploadMessage(context);
}

QCoro::Task<std::optional<QList<SelectedFile>>> OralAnswerEnvironment::pickFiles(std::optional<QStringList> extensions,
                                                                                 bool multiple) const {
    // The quillon:: prefix is needed: inside this method the plain name means the member function
    // object.
    QCoro::Task<std::optional<QList<SelectedFile>>> picking =
        selectFiles ? selectFiles(std::move(extensions), multiple)
                    : quillon::selectFiles(std::move(extensions), multiple);
    co_return co_await std::move(picking);
}

DelayedCalls& OralAnswerEnvironment::delayed() const {
    Q_ASSERT(delayedCalls);
    return *delayedCalls;
}

LWAppState& OralAnswerEnvironment::state() const {
    Q_ASSERT(appState);
    return *appState;
}

// Asking may create the session. Only its address is passed on, so its owner must keep it alive.
speech::SpeechToTextService* OralAnswerEnvironment::speechSession() const { return speech ? &speech() : nullptr; }

}  // namespace quillon
