#pragma once

#include "analysis/AnalysisTypes.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/FarmWindow.h"

class QStatusBar;
class QVBoxLayout;

namespace pondra::reports {
class Report;
}

namespace pondra::gui {

// An analysis window: a view of the scales chosen when it was opened. It collects them from the
// session (copies holding their records, combined) and redraws whenever the session's scales,
// records or settings change, so a transfer that adds a day shows it at once. Subclasses lay out
// their controls in `body()` and draw in `apply()` from `scales()`; they compute nothing
// themselves but call the core's analysis.
class AnalysisWindow : public FarmWindow {
    Q_OBJECT
public:
    // `title` is the source text of the caption, shown translated before the scale descriptions.
    AnalysisWindow(const CommandContext &context, const QString &name, const char *title);

    const ScaleSelection &selection() const { return m_selection; }
    const TScaleList &scales() const { return m_scales; }
    analysis::DisplayUnits units() const;
    QStatusBar *statusBar() const { return m_statusBar; }

    // Collects the scales and draws: what opening, and every change of the session, runs.
    void reload();

    // Opens a window of type W on the context's scales (none selected: nothing opens).
    template <class W> static void open(CommandContext &context)
    {
        if (!context.selection.isEmpty())
            (new W(context))->show();
    }

protected:
    QVBoxLayout *body() const { return m_body; }
    // The context of a window this one opens on its scales (a zoom): owned by this window.
    CommandContext linkedContext() { return {session(), this, m_selection, -1}; }
    virtual void apply() = 0;
    // Draws the scales collected at opening: the end of a subclass's constructor.
    void draw();
    // The scales were collected anew (before `apply`): day lists follow them here.
    virtual void collected() {}
    // Shows a report in the print preview.
    void preview(const reports::Report &report);
    void refresh(SessionFollower::Changes changes) override;
    void retranslateUi() override;

private:
    void updateCaption();

    ScaleSelection m_selection;
    const char *m_title;
    TScaleList m_scales;
    QVBoxLayout *m_body;
    QStatusBar *m_statusBar;
};

} // namespace pondra::gui
