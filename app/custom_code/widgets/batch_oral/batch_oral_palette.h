#pragma once
// The fixed colours of the batch screen that carry a meaning (status,
// emphasis, score kinds, notices), and the avatar colour of a name. Every
// other colour comes from the app theme.

#include "app/custom_code/widgets/batch_oral/batch_oral_services.h"

#include <QColor>
#include <QString>

namespace quillon::batch_oral::palette {

inline const QColor kIndigo{92, 107, 192};      // student under assessment, processing
inline const QColor kActiveGreen{76, 175, 80};  // the active (opened) completed card
inline const QColor kContent{66, 165, 245};
inline const QColor kExpression{102, 187, 106};
inline const QColor kFluency{171, 71, 188};
inline const QColor kOverall{255, 112, 67};
inline const QColor kStatusRunning{40, 53, 147};
inline const QColor kStatusIdle{46, 125, 50};
inline const QColor kGrey{117, 117, 117};
inline const QColor kGreen{67, 160, 71};
inline const QColor kOrange{251, 140, 0};
inline const QColor kRed{229, 57, 53};
inline const QColor kAmber{255, 202, 40};

// The colour of a notice of the kind: orange, red, green or grey.
QColor noticeColor(NoticeKind kind);
// Green from 80, orange from 60, red below.
QColor scoreBadgeColor(double score);
// One of eight colours, the same for the same name while the program runs.
QColor avatarColor(const QString& name);

}  // namespace quillon::batch_oral::palette
