#pragma once
// The white icon button of a dark title bar (a back arrow, a cross): the
// icon at 24 px on nothing, a 40 px square to press.

#include "app/loomwork/controls/material_icons.h"

#include <QToolButton>

namespace quillon {

inline QToolButton* barIconButton(const QString& icon, const QString& objectName, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(MaterialIcons::qicon(icon, Qt::white, 24));
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(40, 40);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}"));
    return b;
}

}  // namespace quillon
