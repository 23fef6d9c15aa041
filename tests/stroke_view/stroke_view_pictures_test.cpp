// Pictures of the single-character view page as a user meets it: empty, with
// 你好 searched on the shipped database (one of them half animated), and with
// a longer text whose cards wrap, at four window sizes, in both themes and
// both languages. The renderings are kept under the build folder
// ("pictures/stroke_view") to be looked at; the checks are that the field,
// the search button and every card lie wholly inside the window and that the
// cards keep clear of each other.

#include "app/components/zi_board/zi_board_card.h"
#include "tests/support/test_helpers.h"
#include "app/components/zi_board/zi_board_widget.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/pages/zi_view/zi_view_widget.h"
#include "tests/stroke_view/stroke_view_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct Look {
    QSize size;
    bool dark;
    QString language;
    QString tag() const {
        return QStringLiteral("%1x%2_%3_%4")
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(language == QStringLiteral("en") ? QStringLiteral("en") : QStringLiteral("zh"));
    }
};

QList<Look> looks() {
    QList<Look> all;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")})
                all.append({size, dark, language});
    return all;
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

TEST(StrokeViewPictures, ZiViewPageAtEverySizeThemeAndLanguage) {
    test::ShippedAssets assets;  // the grid picture
    const QString folder =
        quillon::test::picturePath(QStringLiteral("stroke_view"));
    QDir().mkpath(folder);
    const struct {
        const char* name;
        QString text;
        int animateMs;  // > 0: tap the first card and let it run this long
    } scenes[] = {
        {"empty", QString(), 0},
        {"nihao", QStringLiteral("你好"), 0},
        {"nihao_animating", QStringLiteral("你好"), 1500},
        {"wrapped", QStringLiteral("我们一起学习中文好朋友"), 0},
    };
    for (const Look& look : looks()) {
        for (const auto& scene : scenes) {
            SCOPED_TRACE((look.tag() + QLatin1Char(' ') + QString::fromLatin1(scene.name)).toStdString());
            ManualDelayScheduler clock;
            test::ShellWindow window(look.size, look.dark, look.language);
            auto* page = new ZiViewWidget(
                {.database = &test::shippedDatabase(), .board = {.views = {.scheduler = &clock}}}, &window);
            window.put(page);
            if (!scene.text.isEmpty()) {
                page->textField()->setText(scene.text);
                QTest::mouseClick(page->searchButton(), Qt::LeftButton);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
            const QList<ZiBoardCard*> cards = page->board()->cards();
            ASSERT_EQ(cards.size(), scene.text.size());
            if (scene.animateMs > 0) {
                QTest::mouseClick(cards.front(), Qt::LeftButton, {}, QPoint(3, 3));
                clock.advance(scene.animateMs);
                ASSERT_TRUE(cards.front()->view()->isAnimating());
            }
            QCoreApplication::processEvents();
            const QImage image = window.grab().toImage();
            ASSERT_EQ(image.size(), look.size);
            image.save(QDir(folder).filePath(QString::fromLatin1(scene.name) + QLatin1Char('_') + look.tag() +
                                             QStringLiteral(".png")));

            const QRect frame = window.rect();
            EXPECT_TRUE(frame.contains(inWindow(page->textField(), &window)));
            EXPECT_TRUE(frame.contains(inWindow(page->searchButton(), &window)));
            EXPECT_TRUE(frame.contains(inWindow(page->title(), &window)));
            EXPECT_GE(page->textField()->width(), 100);
            QList<QRect> tiles;
            for (ZiBoardCard* card : cards) {
                const QRect r = inWindow(card, &window);
                EXPECT_GE(r.left(), 0);
                EXPECT_LE(r.right(), frame.right());
                EXPECT_TRUE(r.contains(inWindow(card->pinyinLabel(), &window)));
                for (const QRect& other : tiles) EXPECT_FALSE(r.intersects(other));
                tiles.append(r);
            }
        }
    }
}

}  // namespace
}  // namespace quillon
