#pragma once
// What the oral pages talk to besides their own widgets: the backend
// callables and AI services, the consent gate, the dialogs and notices they
// show, the file picker, the delayed-call helper, the app state and the
// speech session. The dialogs, notices and picker left empty take the
// application's own; the helper, the state and the session are given by
// start-up or a test.
#include "app/backend/api_requests/service_call_context.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/loomwork/upload/selected_file.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace quillon {

class DelayedCalls;
class LWAppState;
namespace speech {
class SpeechToTextService;
}

class LWLocalizations;

// The texts of the localisation scope around context; the app's current
// locale when the widget is not (yet) inside one.
LWLocalizations localizationsFor(const QWidget* context);

struct OralAnswerEnvironment {
    ServiceCallContext service;
    AiActionsEnvironment ai;
    // The AI-consent gate; empty: ensureAiConsent.
    std::function<QCoro::Task<bool>(QWidget* context)> consent;
    // An alert with one "Ok" button; empty: a message box over the context.
    std::function<void(QWidget* context, const QString& title, const QString& text)> alert;
    // The copyable-text popup; empty: showCopyableTextPopup.
    std::function<void(QWidget* context, const QString& text)> copyablePopup;
    // A notice in the message area; empty: the upload message.
    std::function<void(QWidget* context, const QString& text, bool loading)> notice;
    std::function<void(QWidget* context)> hideNotice;
    // File selection; empty: the app's selectFiles.
    std::function<QCoro::Task<std::optional<QList<SelectedFile>>>(std::optional<QStringList> extensions, bool multiple)>
        selectFiles;
    // The microphone permission; empty: asked through the app's permission layer.
    std::function<bool()> microphonePermission;
    // The delayed-call helper; must be given.
    DelayedCalls* delayedCalls = nullptr;
    // The app state; must be given.
    LWAppState* appState = nullptr;
    // Asked for the speech session when a recording starts or stops (so it
    // may be made on first use); empty: a recording says the recogniser is
    // not set up.
    std::function<speech::SpeechToTextService&()> speech;

    QCoro::Task<bool> askConsent(QWidget* context) const;
    void showAlert(QWidget* context, const QString& title, const QString& text) const;
    void showCopyable(QWidget* context, const QString& text) const;
    void showNotice(QWidget* context, const QString& text, bool loading = false) const;
    void hideNoticeOf(QWidget* context) const;
    QCoro::Task<std::optional<QList<SelectedFile>>> pickFiles(std::optional<QStringList> extensions,
                                                              bool multiple) const;
    // Requests the microphone permission and answers whether it is granted.
    QCoro::Task<bool> askMicrophonePermission() const;
    DelayedCalls& delayed() const;
    LWAppState& state() const;
    // The session of `speech`; none when it is empty.
    speech::SpeechToTextService* speechSession() const;
};

}  // namespace quillon
