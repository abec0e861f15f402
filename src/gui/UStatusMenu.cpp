/*
 * Builds a pop-up menu with one action per status; each action's trigger calls chosen with the
 * status captured for it, and the menu deletes itself once closed.
 */
#include "UStatusMenu.h"

#include <QAction>
#include <QMenu>
#include <utility>

#include "UWindowLook.h"

QMenu* PopUpStatusMenu(QWidget* parent, const QPoint& globalPos,
                       std::function<void(TJobStatusKind kind)> chosen) {
  auto* menu = new QMenu(parent);
  NameWidget(menu, "statusMenu", u8"设置职位状态");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (TJobStatusKind kind : JobStatusKinds()) {
    QAction* action = menu->addAction(QString::fromStdString(JobStatusName(kind)));
    // The menu is the connection's context, so the connection goes when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, [chosen, kind] { chosen(kind); });
  }
  menu->popup(globalPos);
  return menu;
}
