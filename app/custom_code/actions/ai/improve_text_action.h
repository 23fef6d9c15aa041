#pragma once
// Lets the AI chat model (DeepSeek) correct recognition errors in a
// transcript: speech recognition for a spoken answer, OCR for a composition.
// Up to three attempts, one second apart; a status from 200 to 299 ends the
// attempts whatever the reply holds. A service that is not configured is not
// tried at all.

#include "app/custom_code/actions/ai/ai_action_result.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace quillon {

inline constexpr int kImproveTextAttempts = 3;
inline constexpr std::chrono::milliseconds kImproveTextPause{1000};

// The reply's "corrected_text" ("" when the reply has none). No value after
// three failed attempts, or when the successful reply cannot be read.
QCoro::Task<AiActionResult<QString>> improveText(std::optional<bool> speech, QString text,
                                                 AiActionsEnvironment env = {});

// improveText's value.
QCoro::Task<std::optional<QString>> improveTextAction(std::optional<bool> speech, QString text,
                                                      AiActionsEnvironment env = {});

}  // namespace quillon
