#pragma once

#include "gui/framework/SessionFollower.h"

#include <QWidget>

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// A window of the farm session: a top-level window owned by the main window, deleted when
// closed, keeping its state under its name, retranslated on a language change and refreshed
// when the session changes what it shows. Subclasses build their controls, then call
// `follow` with the changes they show.
class FarmWindow : public QWidget {
    Q_OBJECT
public:
    FarmWindow(FarmSession &session, const QString &name, QWidget *parent);

    FarmSession &session() const { return m_session; }
    SessionFollower &follower() const { return *m_follower; }

protected:
    // Refreshes the window after the changes it listens to; retranslateUi on a language change.
    void follow(SessionFollower::Changes changes);
    virtual void refresh(SessionFollower::Changes changes) { (void)changes; }
    virtual void retranslateUi() {}

private:
    FarmSession &m_session;
    SessionFollower *m_follower;
};

} // namespace pondra::gui
