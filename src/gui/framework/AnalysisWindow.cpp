/*
 * Builds the frame every analysis window shares: a stretching body layout above a status bar. It
 * collects the selected scales from the session on opening and again on each followed change, then
 * draws. Subclasses fill the body and draw in apply, which the base constructor cannot call.
 */
#include "gui/framework/AnalysisWindow.h"

#include "gui/ReportPreview.h"
#include "session/FarmSession.h"

#include <QStatusBar>
#include <QVBoxLayout>

namespace pondra::gui {

AnalysisWindow::AnalysisWindow(const CommandContext &context, const QString &name, const char *title)
    : FarmWindow(context.session, name, context.mainWindow), m_selection(context.selection), m_title(title)
{
    // The body gets stretch 1 so the status bar keeps only its own height.
    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
    // Scale, record and settings changes all arrive in refresh, which collects again and redraws.
    follow(SessionFollower::Scales | SessionFollower::Records | SessionFollower::Settings);
    // Only collected here: apply is pure virtual and would not reach the subclass from this
    // constructor, so the subclass calls draw at its end.
    m_scales = session().collect(m_selection);
    updateCaption();
}

analysis::DisplayUnits AnalysisWindow::units() const
{
    return analysis::DisplayUnits::fromSettings(session().settings());
}

void AnalysisWindow::reload()
{
    m_scales = session().collect(m_selection);
    updateCaption();
    draw();
}

// collected runs first, so subclass lists follow the new scales before apply draws them.
void AnalysisWindow::draw()
{
    collected();
    apply();
}

void AnalysisWindow::refresh(SessionFollower::Changes) { reload(); }

void AnalysisWindow::retranslateUi() { updateCaption(); }

void AnalysisWindow::updateCaption()
{
    setWindowTitle(analysis::scalesCaption(tr(m_title), m_scales));
}

void AnalysisWindow::preview(const reports::Report &report) { previewReport(report, this); }

} // namespace pondra::gui
