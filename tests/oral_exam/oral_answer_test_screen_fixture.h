#pragma once
// The Oral Test screen on fake services, at a size of the test's choosing:
// opened, its parts found by name, clicked, and saved as a picture.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon::test {

using namespace Qt::StringLiterals;

class OralAnswerTestScreen : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        LWAppState::instance().setStudent(StudentLevel::Primary2);
        services = std::make_shared<FakeOralExamServices>();
    }
    void TearDown() override {
        screen.reset();
        LWAppState::resetForTests();
    }
    OralAnswerTestControl& open(QSize size, std::function<void()> onHome = {}) {
        screen = std::make_unique<OralAnswerTestControl>(size.width(), size.height(), std::move(onHome), services,
                                                         LWAppState::instance());
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->flows().state().isLoadingConfig; }));
        screen->refreshNow();
        return *screen;
    }
    template <class T>
    T* find(const QString& name) const {
        return screen->findChild<T*>(name);
    }
    void click(const QString& name) {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        screen->refreshNow();
    }
    void save(const QString& name) {
        // Parts added to a shown window show once the event loop has turned.
        turnEventLoop();
        screen->grab().save(QDir(picturePath(u"oral_exam"_s)).filePath(name + u".png"_s));
    }

    std::shared_ptr<FakeOralExamServices> services;
    std::unique_ptr<OralAnswerTestControl> screen;
};

}  // namespace quillon::test
