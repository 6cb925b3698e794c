/*
 * Builds the Animal Distribution window: bar width, grouping and data-type controls, a checkable
 * day list, an animate box, a chart and three status panels. All controls lead to apply. apply
 * refills the day list when the analysis returns new days, draws through
 * analysis::drawDistribution with m_extents carried from draw to draw, keeps a zoomed data viewer
 * on the same day and width, and writes the status texts. The first showEvent sets a bar width
 * from the settings when none was saved and then draws. A timer moves the selection through the
 * checked days, and openForDay keeps a single zoom window through a static QPointer.
 */
#include "gui/analysis/DistributionWindow.h"

#include "analysis/Formats.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/GrowthCharts.h"
#include "gui/framework/ChartHost.h"
#include "reports/GrowthReports.h"
#include "session/FarmSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <qcustomplot.h>

namespace pondra::gui {

namespace {

// Interval of the animation timer in milliseconds: one day step per tick.
constexpr int AnimateMs = 1000;

// The window opened by "Zoom Distribution": there is one at a time.
QPointer<DistributionWindow> &zoomWindow()
{
    static QPointer<DistributionWindow> window;
    return window;
}

// Button ids are their index in `texts`, and the first button starts checked, so `texts` must not
// be empty. The untranslated text is kept in the "sourceText" property for retranslateUi.
QButtonGroup *radioGroup(QWidget *owner, QBoxLayout *into, const char *name, const QList<const char *> &texts)
{
    auto *group = new QButtonGroup(owner);
    group->setObjectName(QLatin1String(name));
    for (int id = 0; id < texts.size(); ++id) {
        auto *button = new QRadioButton(owner);
        button->setProperty("sourceText", QByteArray(texts[id]));
        group->addButton(button, id);
        into->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

DistributionWindow::DistributionWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("TDistFrm"), QT_TR_NOOP("Animal Distribution"))
{
    auto *row = new QHBoxLayout;
    body()->addLayout(row, 1);
    auto *controls = new QVBoxLayout;
    row->addLayout(controls);
    m_chart = new ChartHost(this);
    row->addWidget(m_chart, 1);

    auto *widthLabel = new QLabel(this);
    widthLabel->setObjectName(QStringLiteral("barWidthLabel"));
    m_barWidth = new QSpinBox(this);
    m_barWidth->setObjectName(QStringLiteral("editBinSize"));
    // 0 until the saved state arrives, so an opening with none takes the bar width setting.
    m_barWidth->setRange(0, analysis::largestBarWidth(units().weightFactor));
    widthLabel->setBuddy(m_barWidth);
    controls->addWidget(widthLabel);
    controls->addWidget(m_barWidth);

    auto *groupingBox = new QGroupBox(this);
    groupingBox->setObjectName(QStringLiteral("groupingBox"));
    auto *groupingLayout = new QVBoxLayout(groupingBox);
    m_grouping = radioGroup(groupingBox, groupingLayout, "rbGroupingMode",
                            {QT_TR_NOOP("&Combined Data"), QT_TR_NOOP("In&dividual Data")});
    // Grouping only matters with two or more scales; apply checks this again on every draw.
    groupingBox->setEnabled(scales().count() > 1);
    controls->addWidget(groupingBox);

    auto *dataBox = new QGroupBox(this);
    dataBox->setObjectName(QStringLiteral("dataBox"));
    auto *dataLayout = new QVBoxLayout(dataBox);
    m_dataType = radioGroup(dataBox, dataLayout, "rbData",
                            {QT_TR_NOOP("&Inventory"), QT_TR_NOOP("P&ercentage"), QT_TR_NOOP("&Hits")});
    controls->addWidget(dataBox);

    m_days = new QListWidget(this);
    m_days->setObjectName(QStringLiteral("DateList"));
    controls->addWidget(m_days, 1);
    m_animate = new QCheckBox(this);
    controls->addWidget(m_animate);

    auto *buttons = new QDialogButtonBox(this);
    auto *applyButton = buttons->addButton(QDialogButtonBox::Apply);
    // Created without text; retranslateUi finds it by object name and labels it.
    auto *printButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("BtnPrint"));
    auto *okButton = buttons->addButton(QDialogButtonBox::Ok);
    buttons->setOrientation(Qt::Vertical);
    controls->addWidget(buttons);

    // Three panels, filled by showQuartiles from the view's status texts by position.
    for (int panel = 0; panel < 3; ++panel) {
        m_status.append(new QLabel(this));
        statusBar()->addWidget(m_status.last(), 1);
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(AnimateMs);

    connect(applyButton, &QPushButton::clicked, this, &DistributionWindow::apply);
    connect(printButton, &QPushButton::clicked, this, &DistributionWindow::printReport);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_days, &QListWidget::itemClicked, this, &DistributionWindow::apply);
    connect(m_barWidth, &QSpinBox::editingFinished, this, &DistributionWindow::apply);
    // m_opened keeps the arrows from drawing while saved state is still being restored before the
    // first show.
    connect(m_barWidth, &QSpinBox::valueChanged, this, [this] {
        if (m_opened && !m_barWidth->hasFocus())  // the spinner's arrows; typing waits for Enter
            apply();
    });
    // Zeroes the extents' largestHeight before redrawing, so drawDistribution starts the height
    // over for the new data type or grouping.
    connect(m_dataType, &QButtonGroup::idClicked, this, [this] { resetHeights(); apply(); });
    connect(m_grouping, &QButtonGroup::idClicked, this, [this] { resetHeights(); apply(); });
    connect(m_animate, &QCheckBox::toggled, this, [this](bool on) {
        // Turning animation on or off resets both stored positions in the extents before the timer
        // starts or stops.
        m_extents.smallestPosition = m_extents.largestPosition = 0;
        on ? m_timer->start() : m_timer->stop();
    });
    connect(m_timer, &QTimer::timeout, this, &DistributionWindow::animateStep);
    // A click on a bar puts that bar's text in the first panel and empties the other two.
    connect(m_chart, &ChartHost::pointClicked, this, [this](const QString &, int, QPointF point) {
        m_status[0]->setText(analysis::selectedBarText(point.x(), point.y(), units().weightUnit));
        m_status[1]->clear();
        m_status[2]->clear();
    });
    // On mouse release showQuartiles writes all three panels from the last view.
    connect(m_chart->plot(), &QCustomPlot::mouseRelease, this, &DistributionWindow::showQuartiles);
    m_chart->contextMenu()->addSeparator();
    // The action is added with no text; retranslateUi finds it by this object name.
    m_chart->contextMenu()->addAction(QString(), this, &DistributionWindow::zoomDataViewer)
        ->setObjectName(QStringLiteral("zoomDataViewer"));
    retranslateUi();
    resize(900, 560);
}

DistributionWindow *DistributionWindow::openForDay(CommandContext &context, double day)
{
    if (context.selection.isEmpty())
        return nullptr;
    if (zoomWindow())
        zoomWindow()->close();
    auto *window = new DistributionWindow(context);
    zoomWindow() = window;
    // Kept as a whole day; fillDays selects it when the list has no current item yet.
    window->m_day = DayNumber::wholeDay(day);
    window->show();
    return window;
}

analysis::DistributionChoices DistributionWindow::choices() const
{
    analysis::DistributionChoices choices;
    choices.barWidth = m_barWidth->value();
    choices.grouping = m_grouping->checkedId();
    choices.dataType = m_dataType->checkedId();
    if (const QListWidgetItem *item = m_days->currentItem())
        choices.day = parseShortDate(item->text()).value_or(0.0);
    return choices;
}

void DistributionWindow::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;  // the saved control states are in place now
    // A value of 0 means no saved width arrived, since the range only allowed 0 until now.
    if (m_barWidth->value() == 0)
        m_barWidth->setValue(analysis::initialBarWidth(session().settings().DistFormBinSize, units().weightFactor));
    // From here on the width can no longer go back to 0.
    m_barWidth->setMinimum(1);
    apply();  // the scales were collected when the window was made
}

void DistributionWindow::fillDays()
{
    const QStringList days = analysis::distributionDays(scales());
    // An unchanged list is left alone, so the selection and the check marks survive a redraw.
    if (days == m_dayTexts)
        return;
    // The day to keep: the current row's date, else the day openForDay stored.
    const double shown = m_days->currentItem() ? parseShortDate(m_days->currentItem()->text()).value_or(0.0) : m_day;
    QList<bool> checked;
    for (int i = 0; i < m_days->count(); ++i)
        checked.append(m_days->item(i)->checkState() == Qt::Checked);
    m_dayTexts = days;
    m_days->clear();
    for (const QString &day : days) {
        auto *item = new QListWidgetItem(day, m_days);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_animate->setEnabled(!days.isEmpty());
    if (days.isEmpty())
        return;
    // After a refill only the first day is checked.
    m_days->item(0)->setCheckState(Qt::Checked);
    const int index = analysis::indexOfDay(days, shown);
    // Falls back to the first row when the kept day is not in the new list.
    m_days->setCurrentRow(index < 0 ? 0 : index);
}

bool DistributionWindow::selectDay(double day)
{
    // A negative index means the day is not listed; nothing is selected or drawn.
    const int index = analysis::indexOfDay(m_dayTexts, day);
    if (index < 0)
        return false;
    m_days->setCurrentRow(index);
    apply();
    return true;
}

void DistributionWindow::animateStep()
{
    QList<bool> checked;
    for (int i = 0; i < m_days->count(); ++i)
        checked.append(m_days->item(i)->checkState() == Qt::Checked);
    // The current row moves to the row previousCheckedDay picks from the check marks and the
    // current row, then the chart redraws.
    m_days->setCurrentRow(analysis::previousCheckedDay(checked, m_days->currentRow()));
    apply();
}

DataViewerWindow *DistributionWindow::zoomDataViewer()
{
    CommandContext context = linkedContext();
    const analysis::DistributionChoices chosen = choices();
    // Kept in a QPointer, so once the viewer is closed apply stops updating it.
    m_dataViewer = DataViewerWindow::openForDay(context, chosen.day, chosen.barWidth);
    return m_dataViewer;
}

void DistributionWindow::resetHeights() { m_extents.largestHeight = 0; }

void DistributionWindow::apply()
{
    fillDays();
    // The first grouping button's parent is the grouping box, so this enables or disables the
    // whole box.
    m_grouping->button(0)->parentWidget()->setEnabled(scales().count() > 1);
    // With no days the chart is not redrawn and keeps its last drawing.
    if (m_days->count() == 0)
        return;
    // With no selection the first day is used.
    if (m_days->currentRow() < 0)
        m_days->setCurrentRow(0);
    const analysis::DistributionChoices chosen = choices();
    if (m_dataViewer)
        m_dataViewer->showDay(chosen.day, chosen.barWidth);
    m_view = analysis::drawDistribution(scales(), chosen, m_extents, units());
    // The analysis can choose another grouping than the one asked for; setChecked does not emit
    // idClicked, so this does not start another apply.
    if (m_view.grouping != chosen.grouping)
        m_grouping->button(m_view.grouping)->setChecked(true);
    drawDistributionChart(*m_chart, m_view, analysis::distributionTitle(scales()), chosen.barWidth);
    // Whether the status bar shows is taken from the view.
    statusBar()->setVisible(m_view.statusBarVisible);
    showQuartiles();
}

void DistributionWindow::showQuartiles()
{
    for (int panel = 0; panel < m_status.size(); ++panel)
        m_status[panel]->setText(m_view.statusTexts.value(panel));
}

reports::Report DistributionWindow::report() const
{
    const QListWidgetItem *day = m_days->currentItem();
    // The chart is copied at its current on-screen size.
    return reports::distributionReport({windowTitle(), m_chart->renderImage(m_chart->size()),
                                        day ? day->text() : QString(), m_view.statusTexts, m_barWidth->value(),
                                        units().weightUnit});
}

void DistributionWindow::printReport() { preview(report()); }

void DistributionWindow::retranslateUi()
{
    AnalysisWindow::retranslateUi();
    // The constructor calls this only after every named child exists, so each findChild here finds
    // its widget.
    findChild<QLabel *>(QStringLiteral("barWidthLabel"))->setText(tr("&Bar Width"));
    findChild<QGroupBox *>(QStringLiteral("groupingBox"))->setTitle(tr("Grouping Mode"));
    findChild<QGroupBox *>(QStringLiteral("dataBox"))->setTitle(tr("Data"));
    for (QButtonGroup *group : {m_grouping, m_dataType})
        for (QAbstractButton *button : group->buttons())
            button->setText(tr(button->property("sourceText").toByteArray().constData()));
    m_animate->setText(tr("Ani&mate"));
    findChild<QPushButton *>(QStringLiteral("BtnPrint"))->setText(tr("&Print"));
    m_chart->contextMenu()->findChild<QAction *>(QStringLiteral("zoomDataViewer"))->setText(tr("Zoom Data Viewer"));
}

PONDRA_REGISTER_COMMAND(DistributionChart, [](CommandContext &c) { AnalysisWindow::open<DistributionWindow>(c); })

} // namespace pondra::gui
