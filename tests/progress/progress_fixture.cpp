/*
 * Brackets each test with its own store folder, clock and time zone. Teardown destroys the service
 * before it resets the shared store and the zone.
 */
#include "tests/progress/progress_fixture.h"

#include <ctime>

namespace quillon::test {

void ProgressTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    hadTz_ = qEnvironmentVariableIsSet("TZ");
    oldTz_ = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    // The C library keeps its parsed zone until tzset() reads TZ again, so both changes of the
    // variable are followed by it.
    tzset();
    at("2024-06-12T10:00:00");
    Preferences::resetDefaultInstance();
    restart();
}

void ProgressTest::TearDown() {
    service_.reset();
    Preferences::resetDefaultInstance();
    if (hadTz_)
        qputenv("TZ", oldTz_);
    else
        qunsetenv("TZ");
    tzset();
}

std::shared_ptr<Preferences> ProgressTest::prefs() { return Preferences::open(dir_.path()); }

GameProgressService& ProgressTest::restart() {
    service_.reset();
    Preferences::resetDefaultInstance();
    const QString folder = dir_.path();
    // The callback copies the folder path and so does not depend on this call's locals.
    service_ = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, clock_);
    run(service_->load());
    return *service_;
}

void ProgressTest::at(const QString& localDateTime) {
    const QDateTime t = QDateTime::fromString(localDateTime, Qt::ISODate);
    ASSERT_TRUE(t.isValid()) << localDateTime.toStdString();
    clock_.set(t);
}

}  // namespace quillon::test
