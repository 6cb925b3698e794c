/*
 * Sets up a self-deleting wizard that owns a session follower and a job bar and retranslates when
 * the language changes. While the job bar's work runs, Cancel becomes a stop request.
 */
#include "gui/framework/DataWizard.h"

#include "gui/framework/JobBar.h"

namespace pondra::gui {

DataWizard::DataWizard(FarmSession &session, const QString &name, QWidget *parent)
    : QWizard(parent), m_session(session), m_follower(new SessionFollower(*this, session, name)),
      m_jobBar(new JobBar(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnLastPage);
    m_follower->onLanguageChange([this] { retranslateUi(); });
}

void DataWizard::follow(SessionFollower::Changes changes)
{
    // Subclasses call this with the changes they care about, and each reported change reaches the
    // virtual refresh.
    m_follower->onChange(changes, [this](SessionFollower::Changes due) { refresh(due); });
}

void DataWizard::reject()
{
    // Returning here keeps the wizard open while its work runs.
    if (m_jobBar->isRunning()) {
        m_jobBar->cancel();
        return;
    }
    QWizard::reject();
}

} // namespace pondra::gui
