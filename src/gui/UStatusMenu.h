// The menu a right click opens on a result card or a tracked job: one entry
// per job status, so that a status is set in one step.
#pragma once

#include <QPoint>
#include <functional>

#include "store/UJobStatus.h"

class QMenu;
class QWidget;

// Pops up, at globalPos, a menu of every status (JobStatusKinds, in that
// order, named as the user reads them) over parent; choosing one calls chosen
// with it. Returns at once; the menu deletes itself once it closes.
QMenu* PopUpStatusMenu(QWidget* parent, const QPoint& globalPos,
                       std::function<void(TJobStatusKind kind)> chosen);
