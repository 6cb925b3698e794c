/*
 * Implements the shared base of the animal windows. It follows the session's record, file,
 * settings and scale changes, and the replacement of the animal tables, and sends each one to the
 * subclass's reload(). It also gives subclasses helpers for the command's scale address, the
 * weight unit factor, report previews, failed edits and date text.
 */
#include "gui/animals/AnimalWindow.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Units.h"
#include "gui/ReportPreview.h"
#include "gui/UserDialogs.h"
#include "session/FarmSession.h"

#include <QStatusBar>

namespace pondra::gui {

AnimalWindow::AnimalWindow(FarmSession &session, const QString &name, QWidget *parent)
    : FarmWindow(session, name, parent), m_statusBar(new QStatusBar(this))
{
    m_statusBar->setSizeGripEnabled(false);
    follow(SessionFollower::Records | SessionFollower::Files | SessionFollower::Settings | SessionFollower::Scales);
    // A restore or repair replaces the tables under the window.
    connect(&session, &FarmSession::animalsChanged, this, [this] { reload(); });
}

int AnimalWindow::addressOf(const CommandContext &context)
{
    const TScaleList &scales = context.session.scales();
    // A selected scale node wins; otherwise the first chosen scale is tried. Example: with no
    // matching scale node and a selection whose first number is the scale at index 2, that scale's
    // Address is returned; with neither found, 0.
    int index = scales.IndexOfNumber(context.scaleNumber);
    if (index < 0 && !context.selection.isEmpty())
        index = scales.IndexOfNumber(context.selection.numbers().first());
    return index < 0 ? 0 : scales.at(index).Address;
}

AnimalDatabase &AnimalWindow::animals() const { return session().animals(); }

double AnimalWindow::conv() const { return Units::weightFactor(session().settings().WeightUnits); }

void AnimalWindow::refresh(SessionFollower::Changes changes)
{
    (void)changes;
    // Every followed change leads to a full reload, whatever its kind.
    reload();
}

void AnimalWindow::preview(const reports::Report &report) { previewReport(report, this); }

bool AnimalWindow::failed(const QString &message)
{
    dialogs().error(this, message);
    return false;
}

QString AnimalWindow::dateText(const QDate &date)
{
    return date.isValid() ? shortDate(DayNumber::fromDate(date)) : QString();
}

} // namespace pondra::gui
