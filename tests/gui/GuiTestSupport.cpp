#include "GuiTestSupport.h"

#include "TestSupport.h"
#include "common/Units.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace pondra::test {

QString reportText(const FarmFolder &farm, const QStringList &args, const analysis::DisplayUnits &units)
{
    const ProcessResult result = runProgram(
        QStringLiteral("pondra-cli"),
        QStringList{QStringLiteral("report")} + args
            + QStringList{QStringLiteral("--config"), farm.config(), QStringLiteral("--data"), farm.dataFile(),
                          QStringLiteral("--weight-units"), units.weightUnit, QStringLiteral("--temp-units"),
                          units.celsius ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("--water-units"),
                          units.waterFactor == 1.0 ? QStringLiteral("Gallons") : QStringLiteral("Liters")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out);
}

Location FarmFolder::penOf(int number)
{
    return {QStringLiteral("Farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("Pen %1").arg(number)};
}

FarmFolder::FarmFolder(const QString &device, int scales)
{
    TScaleList list;
    for (int n = 1; n <= scales; ++n) {
        TScale scale = scaleAt(n, QStringLiteral("Scale %1").arg(n), penOf(n));
        scale.Address = quint8(n);
        scale.Connection.ConnectType = TScaleConnection::Direct;
        list.append(scale);
    }
    list.SaveToIni(config());
    QSettings store(settingsFile(), QSettings::IniFormat);
    store.setValue(QStringLiteral("DefaultDataFileName"), dataFile());
    store.setValue(QStringLiteral("ScaleIniFileName"), config());
    store.setValue(QStringLiteral("ComDevice"), device);
}

TScaleRecord dayRecord(int number, double day, const QString &description, const Location &location, int weight)
{
    TScaleRecord record;
    record.Number = number;
    record.Date = day;
    record.setDescription(description);
    record.setLocation(location.Site, location.Barn, location.Room, location.Pen);
    record.Inventory = 40;
    const int bin = (weight - Units::binWeight(0)) / 2;
    for (int offset = -2; offset <= 2; ++offset)
        record.DailyHits.set(bin + offset, 10);
    record.DailyHitCount = 50;
    return record;
}

void dropOn(QTreeWidget &tree, QTreeWidgetItem *target)
{
    tree.doItemsLayout();
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    const QPoint at = tree.visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
}

TScale scaleAt(int number, const QString &description, const Location &location)
{
    TScale scale;
    scale.Number = number;
    scale.SectionName = QStringLiteral("Scale %1").arg(number);
    scale.Description = description;
    scale.setLocation(location);
    return scale;
}

OneTextTranslator::OneTextTranslator(const char *context, const char *source, QString translation)
        : m_context(context),
          m_source(source),
          m_translation(std::move(translation))
{
    QCoreApplication::installTranslator(this);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

OneTextTranslator::~OneTextTranslator()
{
    QCoreApplication::removeTranslator(this);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString OneTextTranslator::translate(const char *context, const char *source, const char *, int) const
{
    return qstrcmp(context, m_context) == 0 && qstrcmp(source, m_source) == 0 ? m_translation : QString();
}

} // namespace pondra::test
