#pragma once
// The view of the framework drop-down, independent of the option type: a
// framed box (fill, outline, corner radius 8) showing the chosen option's
// label or the hint, with the arrow icon at the end; pressing it opens the
// styled menu over the box (form-field mode) or below it (menu mode).
// LoomworkDropDown<T> ties it to a FormFieldController<T>.

#include "app/loomwork/controls/lw_icon.h"
#include "app/loomwork/theme/text_style.h"

#include <QMarginsF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace quillon {

class DropDownMenu;

struct LoomworkDropDownLook {
    QString hintText;
    LWIcon icon;
    double width = 200;
    double height = 48;
    QColor fillColor = Qt::white;
    TextStyle textStyle;
    double elevation = 2;
    double borderWidth = 0;
    QColor borderColor = Qt::transparent;
    // Start, top, end and bottom insets inside the control.
    QMarginsF margin;
    // True: the menu opens over the control (form-field mode); false: below it (menu mode).
    bool isOverButton = false;
};

class LoomworkDropDownBase : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 8;
    static constexpr double kMenuModeArrowSize = 24;
    static constexpr double kMenuItemHeight = 48;
    static constexpr double kMenuCornerRadius = 4;

    explicit LoomworkDropDownBase(LoomworkDropDownLook look, QWidget* parent = nullptr);
    ~LoomworkDropDownBase() override;

    const LoomworkDropDownLook& look() const { return look_; }
    // Menu mode (the menu opens below) when the menu does not open over the button.
    bool useDropdown2() const { return !look_.isOverButton; }

    QStringList labels() const { return labels_; }
    // -1: no option is chosen and the hint shows.
    int shownIndex() const { return shownIndex_; }
    // What the closed control shows: the chosen label or the hint.
    QString shownText() const;
    bool showsHint() const { return shownIndex_ < 0; }

    void openMenu();
    DropDownMenu* menu() const { return menu_; }

    QSize sizeHint() const override;

signals:
    // The user chose option `index` in the menu.
    void chosen(int index);

protected:
    void setLabels(const QStringList& labels);
    void setShownIndex(int index);

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LoomworkDropDownLook look_;
    QStringList labels_;
    int shownIndex_ = -1;
    QPointer<DropDownMenu> menu_;
};

}  // namespace quillon
