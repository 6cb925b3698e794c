#pragma once

#include "gui/framework/SessionFollower.h"

#include <QWizard>

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

class JobBar;

// The wizards of the data utilities: a QWizard of the farm session with the behaviour of every
// window (state by name, retranslation, following the session) and a job bar for the work
// its last page starts (the page puts the bar in its layout), so the work shows progress with
// Cancel and never blocks.
class DataWizard : public QWizard {
    Q_OBJECT
public:
    DataWizard(FarmSession &session, const QString &name, QWidget *parent);

    FarmSession &session() const { return m_session; }
    SessionFollower &follower() const { return *m_follower; }
    JobBar &jobBar() const { return *m_jobBar; }

protected:
    void follow(SessionFollower::Changes changes);
    virtual void refresh(SessionFollower::Changes changes) { (void)changes; }
    virtual void retranslateUi() {}
    // A wizard whose work runs cannot be closed under it; its Cancel asks the work to stop.
    void reject() override;

private:
    FarmSession &m_session;
    SessionFollower *m_follower;
    JobBar *m_jobBar;
};

} // namespace pondra::gui
