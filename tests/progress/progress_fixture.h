#pragma once
// A progress service over a store in a temporary folder, a manual clock and
// the process's time zone set to one with clock changes (Europe/London).
// restart() drops the service and the cached store and reads both back from
// disk, as a new run of the program would.

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The store as the service sees it (the same cached object).
    std::shared_ptr<Preferences> prefs();
    // A new service over the store on disk, loaded.
    GameProgressService& restart();
    GameProgressService& service() { return *service_; }
    // Sets the clock to a local date and time ("2024-10-27T23:30:00").
    void at(const QString& localDateTime);
    static QString dayText(const QDate& d) { return d.toString(Qt::ISODate); }
    QString today() const { return dayText(clock_.now().date()); }

    template <class T>
    static T run(QCoro::Task<T>&& task) {
        return QCoro::waitFor(std::move(task));
    }
    static void run(QCoro::Task<void>&& task) { QCoro::waitFor(std::move(task)); }

    QTemporaryDir dir_;
    ManualProgressClock clock_;
    std::unique_ptr<GameProgressService> service_;

private:
    QByteArray oldTz_;
    bool hadTz_ = false;
};

}  // namespace quillon::test
