/*
 * Scenes for the animal windows of the tag-reading pen. Each goes through `openOnTagPen`, which
 * fills the animal tables with a generated herd the first time it is called. The random generator
 * has a fixed seed, so every run gives the same herd, with dates counted back from today. The
 * visits are staged, summarized and then given ear numbers and pens. Each scene then picks rows,
 * tabs or a dialog before the picture.
 */
#include "Screenshots.h"

#include "animals/AnimalDatabase.h"
#include "animals/EventStaging.h"
#include "animals/Summarizer.h"
#include "animals/TestControl.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/animals/AnimalPerformanceWindow.h"
#include "gui/animals/FindAnimalDialog.h"
#include "gui/animals/AnimalList.h"
#include "gui/animals/EventLogWindow.h"
#include "session/FarmSession.h"

#include <QLineEdit>
#include <QTabWidget>

#include <random>

using namespace pondra;
using namespace pondra::screenshots;

namespace {

// Compared with each scale's Description to find the pen's address.
const QString TagPen = QStringLiteral("Tag Pen 5");

// The tag-reading pen's herd: five weeks of visits of twelve growing animals, filed by the
// summarization as a transfer would, so every animal window has something to show.
int seedHerd(ScreenshotContext &c)
{
    FarmSession &session = c.session();
    int address = 0;
    // The last matching scale's address is kept. If none matches it stays 0, nothing is seeded,
    // and `seeded` stays false so a later call tries again.
    for (const TScale &scale : session.scales())
        if (scale.Description == TagPen)
            address = scale.Address;
    // Only the first successful call adds visits, so later scenes do not double the herd.
    static bool seeded = false;
    if (seeded || address == 0)
        return address;
    seeded = true;
    std::mt19937 rng(7);
    QList<VisitEvent> visits;
    // Days 0 to 34 after this date run from 36 to 2 days before today.
    const QDate first = QDate::currentDate().addDays(-36);
    for (int animal = 0; animal < 12; ++animal) {
        // Between 280 and 399 tenths.
        const double start = 280 + rng() % 120;  // tenths of a kilogram
        // A daily gain between 6.5 and 9.4 tenths.
        const double gain = 6.5 + (rng() % 30) / 10.0;
        for (int day = 0; day < 35; ++day) {
            const qint64 midnight = DayNumber::toScaleSeconds(DayNumber::fromDate(first.addDays(day)));
            // Three to six visits a day.
            const int count = 3 + int(rng() % 4);
            for (int v = 0; v < count; ++v) {
                // Visit v starts 5 + 4·v hours after midnight, shifted 97 s for each animal and by
                // up to 899 s at random, so visits do not coincide.
                const qint64 entry = midnight + 3600 * (5 + 4 * v) + animal * 97 + qint64(rng() % 900);
                // Scatters each reading from −15 to +14 tenths around the animal's line.
                double weight = start + gain * day + int(rng() % 30) - 15;
                if (animal == 3 && day == 20)
                    weight *= 1.4;  // a misread the chart marks
                const int feed = 2500 - int(rng() % 300);
                // Tags run from "98200040100" to "98200040111". Each visit lasts 240 to 839 s, and
                // its second feed value is 180 to 399 below the first.
                visits << VisitEvent{QStringLiteral("982000%1").arg(40100 + animal), entry, entry + 240 + qint64(rng() % 600),
                                     feed, feed - 180 - int(rng() % 220), qint64(weight), address, 0};
            }
        }
    }
    // Staging alone does not file the visits: summarizing next files them before any window reads
    // them.
    stageEvents(session.animals(), visits);
    Progress progress;
    SummarizeEvents(session.animals(), progress);
    // The herd as the farmer names it: ear numbers and the pen each stands in.
    for (const TagRow &row : tagRows(session.animals(), address, false)) {
        TagRow named = row;
        // The tag's last three digits plus one: "…40103" becomes "G-104".
        named.animal = QStringLiteral("G-%1").arg(row.tag.right(3).toInt() + 1);
        // An odd last digit of the tag gives pen 5B and an even one gives 5A.
        named.pen = row.tag.right(1).toInt() % 2 ? QStringLiteral("5B") : QStringLiteral("5A");
        postTagRow(session.animals(), row, named);
    }
    return address;
}

QWidget *openOnTagPen(ScreenshotContext &c, gui::Command command)
{
    seedHerd(c);
    c.select({TagPen});
    QWidget *window = c.run(command);
    // Only a window that opened is resized, so every animal picture has the same size.
    if (window)
        window->resize(900, 620);
    ScreenshotContext::settle();
    return window;
}

} // namespace

PONDRA_SCREENSHOT("test-control", [](ScreenshotContext &c) { return openOnTagPen(c, gui::Command::TagTable); })

PONDRA_SCREENSHOT("animal-performance", [](ScreenshotContext &c) {
    auto *window = qobject_cast<gui::AnimalPerformanceWindow *>(openOnTagPen(c, gui::Command::AnimalPerformance));
    if (window)
        window->animalTable().setCurrentRow(3);
    ScreenshotContext::settle();
    return static_cast<QWidget *>(window);
})

PONDRA_SCREENSHOT("animal-performance-graphs", [](ScreenshotContext &c) {
    auto *window = qobject_cast<gui::AnimalPerformanceWindow *>(openOnTagPen(c, gui::Command::AnimalPerformance));
    if (window) {
        window->animalTable().setCurrentRow(3);
        // Index 2 is the third tab of the window's "pages" tab widget.
        window->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(2);
    }
    ScreenshotContext::settle();
    return static_cast<QWidget *>(window);
})

PONDRA_SCREENSHOT_PICTURE("animal-find", [](ScreenshotContext &c) {
    auto *window = qobject_cast<gui::AnimalPerformanceWindow *>(openOnTagPen(c, gui::Command::AnimalPerformance));
    if (!window)
        return QPixmap();
    const QPixmap picture = c.modal([window] { window->findAnimal(); }, [](QWidget &dialog) {
        static_cast<gui::FindAnimalDialog &>(dialog).list().filterEdit().setText(QStringLiteral("G-1"));
    });
    // Closed here because this scene returns only a picture, and main closes no window for it.
    window->close();
    return picture;
})

PONDRA_SCREENSHOT("animal-growth-zoom", [](ScreenshotContext &c) {
    auto *window = qobject_cast<gui::AnimalPerformanceWindow *>(openOnTagPen(c, gui::Command::AnimalPerformance));
    if (!window)
        return static_cast<QWidget *>(nullptr);
    window->animalTable().setCurrentRow(5);
    window->zoomGrowthChart();
    ScreenshotContext::settle();
    QWidget *growth = window->growthWindow();
    // Main closes only the growth window. When that window is destroyed, the performance window
    // behind it closes too.
    QObject::connect(growth, &QObject::destroyed, window, &QWidget::close);
    growth->resize(900, 600);
    ScreenshotContext::settle();
    return growth;
})

PONDRA_SCREENSHOT("event-log", [](ScreenshotContext &c) {
    auto *window = qobject_cast<gui::EventLogWindow *>(openOnTagPen(c, gui::Command::EventData));
    if (window) {
        // The filter starts two days back, the newest day of the seeded visits.
        window->setDateFilter(true, QDate::currentDate().addDays(-2));
        window->table().selectRows({1, 2, 4});  // several visits chosen for one delete
    }
    ScreenshotContext::settle();
    return static_cast<QWidget *>(window);
})
