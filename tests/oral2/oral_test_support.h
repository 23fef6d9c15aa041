#pragma once
// What the oral page tests share: the fake backend callables, recognisers and
// AI services on 127.0.0.1, settings pointing at them, the shared speech
// session on a fake microphone, a manual clock for the delayed reports, and
// an environment that records dialogs and notices instead of showing them.
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/util/permissions.h"
#include "tests/support/fakes/fake_ali_asr_server.h"
#include "tests/support/fakes/fake_callables_server.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_iflytek_server.h"
#include "tests/support/fakes/fake_pcm_recorder.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/fakes/fake_vision_server.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <memory>

namespace quillon::test {

// A permission layer that refuses the microphone and counts the requests.
class RefusingPermissions : public PermissionHandler {
public:
    QCoro::Task<PermissionStatus> status(Permission) override { co_return PermissionStatus::denied; }
    QCoro::Task<PermissionStatus> request(Permission) override {
        ++requests;
        co_return PermissionStatus::permanentlyDenied;
    }
    int requests = 0;
};

// Installs a permission layer for the scope of a test.
class PermissionsScope {
public:
    explicit PermissionsScope(std::shared_ptr<PermissionHandler> handler) { setPermissionHandler(std::move(handler)); }
    ~PermissionsScope() { setPermissionHandler(nullptr); }
};

// The shared session's microphone (made once per process).
FakePcmRecorder& oralMicrophone();
// `ms` milliseconds of a tone as 16 kHz mono 16-bit PCM.
QByteArray oralTonePcm(int ms);
// A chat reply holding the corrected text.
QString correctionReply(const QString& corrected);

class OralPagesTest : public ::testing::Test {
protected:
    OralPagesTest();
    ~OralPagesTest() override;

    OralAnswerEnvironment env();
    // Records for `ms` milliseconds of tone through the running recorder.
    void speak(int ms);

    FakePcmRecorder* mic = nullptr;
    FakeCallablesServer callables;
    FakeTencentAsrServer tencent;
    FakeAliAsrServer ali;
    FakeIflytekServer iflytek;
    FakeDeepseekServer deepseek;
    FakeGeminiServer gemini;
    FakeVisionServer vision;
    config::DeploymentSettings settings;
    QHash<QString, QString> keys;
    std::shared_ptr<ManualDelayScheduler> clock = std::make_shared<ManualDelayScheduler>();
    DelayedCalls delayed{clock};
    bool consentGiven = true;
    int consentAsked = 0;
    QStringList alerts;
    QStringList popups;
    QStringList notices;
    std::optional<QList<SelectedFile>> nextPick;
    int picks = 0;
    // Callables answered with an error ("iflytekEvaluate": the second iFlytek signing).
    QStringList failingCallables;
    // The address the Tencent signing returns instead of the fake's.
    QString tencentAddress;
};

}  // namespace quillon::test
