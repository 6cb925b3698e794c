/*
 * Wires a session window to its SessionFollower: a language change calls retranslateUi, and each
 * batch of followed session changes calls refresh.
 */
#include "gui/framework/FarmWindow.h"

namespace pondra::gui {

FarmWindow::FarmWindow(FarmSession &session, const QString &name, QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session), m_follower(new SessionFollower(*this, session, name))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_follower->onLanguageChange([this] { retranslateUi(); });
}

void FarmWindow::follow(SessionFollower::Changes changes)
{
    m_follower->onChange(changes, [this](SessionFollower::Changes due) { refresh(due); });
}

} // namespace pondra::gui
