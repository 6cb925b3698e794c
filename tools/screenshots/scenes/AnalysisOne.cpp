/*
 * Scenes for the distribution, growth, market and phase feed windows. Each selects pens in the
 * tree, runs the window's command and sets its controls before the picture. The static_casts rely
 * on each command opening that window class.
 */
#include "Screenshots.h"

#include "gui/analysis/DistributionWindow.h"
#include "gui/analysis/GrowthProperties.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/analysis/MarketWindow.h"
#include "gui/analysis/PhaseFeedWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace pondra;
using namespace pondra::screenshots;

namespace {

// Three growing pens of the demo farm's first room (its fourth was shipped last week), so the
// windows show several scales.
const QStringList GrowingPens{QStringLiteral("Finisher 2"), QStringLiteral("Finisher 3"), QStringLiteral("Finisher 4")};

void clickApply(QWidget &window)
{
    // Presses Apply in the first button box found, so settings changed by code take effect in the
    // chart.
    window.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
}

PONDRA_SCREENSHOT("distribution", [](ScreenshotContext &c) -> QWidget * {
    c.select(GrowingPens);
    auto *window = static_cast<gui::DistributionWindow *>(c.run(gui::Command::DistributionChart));
    // Set before Apply, which redraws the bars at this width.
    window->barWidth()->setValue(5);
    clickApply(*window);
    return window;
})

PONDRA_SCREENSHOT("distribution-individual", [](ScreenshotContext &c) -> QWidget * {
    c.select(GrowingPens);
    auto *window = static_cast<gui::DistributionWindow *>(c.run(gui::Command::DistributionChart));
    window->barWidth()->setValue(5);
    // Clicked rather than just checked, so the window reacts as it would to a user; this scene
    // presses no Apply.
    window->grouping()->button(1)->click();
    return window;
})

} // namespace

// The lines over the last two weeks: the pen's present batch.
static gui::GrowthWindow *growthOfFinisher2(ScreenshotContext &c)
{
    c.select({QStringLiteral("Finisher 2")});
    auto *window = static_cast<gui::GrowthWindow *>(c.run(gui::Command::GrowthChart));
    // The fit mode is chosen in the properties' combo box and applied there, then the window's
    // Apply redraws the lines.
    window->properties()->fitMode()->setCurrentIndex(analysis::GrowthChoices::Past2Weeks);
    window->properties()->applyFittingMode();
    clickApply(*window);
    return window;
}

PONDRA_SCREENSHOT("growth", [](ScreenshotContext &c) -> QWidget * { return growthOfFinisher2(c); })

PONDRA_SCREENSHOT("growth-properties", [](ScreenshotContext &c) -> QWidget * {
    auto *window = growthOfFinisher2(c);
    window->properties()->show();
    ScreenshotContext::settle();
    // The properties window is returned, so main closes only it and the growth window stays open.
    return window->properties();
})

PONDRA_SCREENSHOT("market-predictor", [](ScreenshotContext &c) -> QWidget * {
    c.select(GrowingPens);
    return c.run(gui::Command::MarketPredictor);
})

PONDRA_SCREENSHOT("phase-feed", [](ScreenshotContext &c) -> QWidget * {
    c.select(GrowingPens);
    auto *window = static_cast<gui::PhaseFeedWindow *>(c.run(gui::Command::PhaseFeedPredictor));
    // Each pair is a feed name and a weight, written into columns 1 and 2 of a new row.
    const QList<std::pair<QString, QString>> phases{{QStringLiteral("Grower 1"), QStringLiteral("120")},
                                                    {QStringLiteral("Grower 2"), QStringLiteral("170")},
                                                    {QStringLiteral("Finisher"), QStringLiteral("230")}};
    for (const auto &[feed, weight] : phases) {
        window->addPhase();
        // `addPhase` appends, so the new row is the last one.
        const int row = window->phaseList()->rowCount() - 1;
        window->phaseList()->item(row, 1)->setText(feed);
        window->phaseList()->item(row, 2)->setText(weight);
    }
    // Applied once, after every phase is filled in.
    clickApply(*window);
    return window;
})
