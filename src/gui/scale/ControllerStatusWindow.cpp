/*
 * Lists every scale of the session in a four-column table (description, last data day, status at
 * the last transfer, connection) and opens the chosen one in a ScalePropertiesWindow. fill clears
 * and rebuilds the whole table, and runs from the constructor, from retranslateUi and from refresh
 * whenever the session reports a change to scales, records or the link. Each row keeps the scale's
 * number in its first column's user data, so openScale finds the scale by number rather than by
 * row position.
 */
#include "gui/scale/ControllerStatusWindow.h"

#include "common/DateFormat.h"
#include "gui/scale/ScalePropertiesWindow.h"
#include "session/FarmSession.h"
#include "transfer/ScaleReader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pondra::gui {

ControllerStatusWindow::ControllerStatusWindow(FarmSession &session, QWidget *parent)
    : FarmWindow(session, QStringLiteral("ControllerStatusWindow"), parent),
      m_table(new QTreeWidget(this)), m_open(new QPushButton(this)), m_close(new QPushButton(this))
{
    auto *layout = new QVBoxLayout(this);
    m_table->setRootIsDecorated(false);
    m_table->setColumnCount(4);
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_table, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { openScale(m_table->indexOfTopLevelItem(item)); });
    connect(m_open, &QPushButton::clicked, this,
            [this] { openScale(m_table->indexOfTopLevelItem(m_table->currentItem())); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    retranslateUi();
    fill();
    resize(620, 300);
    follow(SessionFollower::Scales | SessionFollower::Records | SessionFollower::Link);
}

void ControllerStatusWindow::fill()
{
    m_table->clear();
    const TScaleList &scales = session().scales();
    for (const TScale &scale : scales) {
        QString connection = scale.Connection.ConnectType == TScaleConnection::Direct  ? tr("Direct")
                             : scale.Connection.ConnectType == TScaleConnection::Modem ? tr("Modem")
                                                                                      : tr("None");
        // ", Connected" is added only while the session's link is up and this scale's connection
        // settings match the link's.
        if (scales.link().Connected && scales.IsSameConnection(scale.Connection))
            connection += QStringLiteral(", ") + tr("Connected");
        const QString condition = conditionText(scale.LastStatus);
        // Status values 0 and 1 both show as OK; anything higher shows the condition text with the
        // raw number, e.g. 5 gives "<condition> (5)".
        const QString status = scale.LastStatus <= 1 ? tr("OK") : QStringLiteral("%1 (%2)").arg(condition).arg(scale.LastStatus);
        // A LastData of zero or less means no day was ever transferred and shows as None.
        auto *item = new QTreeWidgetItem(m_table, {scale.Description, scale.LastData > 0 ? shortDate(scale.LastData) : tr("None"),
                                                   status, connection});
        item->setData(0, Qt::UserRole, scale.Number);
    }
    // Selecting the first row gives Open Scale a target; on an empty table there is none, so Open
    // is disabled below.
    if (m_table->topLevelItemCount() > 0)
        m_table->setCurrentItem(m_table->topLevelItem(0));
    m_open->setEnabled(m_table->topLevelItemCount() > 0);
}

void ControllerStatusWindow::openScale(int row)
{
    // indexOfTopLevelItem gives -1 for a null item (no current row), and topLevelItem then returns
    // null, so nothing opens. The properties window is parented to this window's parent, not to
    // this window.
    if (QTreeWidgetItem *item = m_table->topLevelItem(row))
        (new ScalePropertiesWindow(session(), item->data(0, Qt::UserRole).toInt(), parentWidget()))->show();
}

// Every kind of change rebuilds the full table.
void ControllerStatusWindow::refresh(SessionFollower::Changes) { fill(); }

void ControllerStatusWindow::retranslateUi()
{
    setWindowTitle(tr("Controller Status"));
    m_table->setHeaderLabels({tr("Scale"), tr("Last Data"), tr("Status at Last Transfer"), tr("Connection")});
    m_open->setText(tr("&Open Scale"));
    m_close->setText(tr("Close"));
    fill();
}

} // namespace pondra::gui
