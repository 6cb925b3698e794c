#pragma once

#include "gui/framework/CommandRegistry.h"
#include "gui/framework/FarmWindow.h"

#include <QDate>

class QStatusBar;

namespace pondra {
class AnimalDatabase;
}
namespace pondra::reports {
class Report;
}

namespace pondra::gui {

// A window on the animal database of the session's data folder, opened on one scale address.
// It shows what the core's animal queries return and edits only through the core; it reloads
// when a transfer brings events, another data file is opened or the weight unit changes.
class AnimalWindow : public FarmWindow {
    Q_OBJECT
public:
    AnimalWindow(FarmSession &session, const QString &name, QWidget *parent);

    // The address of the command's scale: the one selected scale node, else the first scale
    // chosen; 0 when none is.
    static int addressOf(const CommandContext &context);

    AnimalDatabase &animals() const;
    // The factor from kilograms to the user's weight unit.
    double conv() const;
    QStatusBar *statusBar() const { return m_statusBar; }

    // Reads the database again and shows it.
    virtual void reload() = 0;

    // A date in the short date format; empty when unset.
    static QString dateText(const QDate &date);

protected:
    void refresh(SessionFollower::Changes changes) override;
    void preview(const reports::Report &report);
    // Shows a failed edit's own message; returns false so callers can `return failed(e)`.
    bool failed(const QString &message);

    QStatusBar *m_statusBar;
};

} // namespace pondra::gui
