/*
 * Helpers shared by the GUI tests: running the command-line report for a farm, building scales,
 * day records and a farm folder on disk, simulating a drop in a tree, translating a single text,
 * and finding keyboard-letter clashes. FarmFolder writes its scale configuration and a settings
 * file into its temporary folder when it is constructed, and the tests then hand that settings
 * file to the main window. scaleAt names each scale's section "Scale n", the same section
 * FarmFolder saves and the tests read back from the configuration file. The mnemonic checks share
 * one scan, clashesAmong, fed with texts collected either from a menu or from a window's widgets.
 */
#include "GuiTestSupport.h"

#include "TestSupport.h"
#include "common/Units.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace pondra::test {

QString reportText(const FarmFolder &farm, const QStringList &args, const analysis::DisplayUnits &units)
{
    // The units become command-line flags: celsius false selects F, and a waterFactor of exactly
    // 1.0 selects Gallons while any other value selects Liters.
    const ProcessResult result = runProgram(
        QStringLiteral("pondra-cli"),
        QStringList{QStringLiteral("report")} + args
            + QStringList{QStringLiteral("--config"), farm.config(), QStringLiteral("--data"), farm.dataFile(),
                          QStringLiteral("--weight-units"), units.weightUnit, QStringLiteral("--temp-units"),
                          units.celsius ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("--water-units"),
                          units.waterFactor == 1.0 ? QStringLiteral("Gallons") : QStringLiteral("Liters")});
    // A failed exit code is reported together with the program's error output, but whatever it
    // printed is still returned.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out);
}

Location FarmFolder::penOf(int number)
{
    // Only the pen varies with the number, so every scale from penOf shares one site, barn and
    // room.
    return {QStringLiteral("Farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("Pen %1").arg(number)};
}

// Scale n gets address n and a direct connection on the given device; the list is saved first,
// then the settings name the data file, the configuration and the device.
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
    // The middle bin is the weight's distance from bin 0's weight, halved; bins bin-2 through
    // bin+2 each get 10 hits, which makes the count of 50 and keeps the median in the middle bin.
    const int bin = (weight - Units::binWeight(0)) / 2;
    for (int offset = -2; offset <= 2; ++offset)
        record.DailyHits.set(bin + offset, 10);
    record.DailyHitCount = 50;
    return record;
}

void dropOn(QTreeWidget &tree, QTreeWidgetItem *target)
{
    // Laying out the items first makes visualItemRect valid even if the tree has not been painted
    // yet.
    tree.doItemsLayout();
    QMimeData mime;
    // The payload is empty, so the tree must take what moves from its own current node.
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
    // installTranslator posts LanguageChange events; sending them at once makes open windows
    // retranslate before the constructor returns. The destructor does the same after removal.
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
    // Every other text gets an empty string, which Qt treats as no translation, so those texts
    // stay as written.
    return qstrcmp(context, m_context) == 0 && qstrcmp(source, m_source) == 0 ? m_translation : QString();
}

namespace {

QChar mnemonicOf(const QString &text)
{
    // Steps over "&&", a literal ampersand, and returns the upper-cased letter after the first
    // single '&'. "&File" gives 'F', "Fish && &Chips" gives 'C', and a text ending in '&' gives a
    // null QChar.
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('&'), i + 2))
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
    return {};
}

QString clashesAmong(const QStringList &texts)
{
    QString seen, clashes;
    for (const QString &text : texts) {
        const QChar letter = mnemonicOf(text);
        if (letter.isNull())
            continue;
        // Each clashing letter is listed once, in the order its second use is met: "&Open",
        // "&Options", "&Print", "&Oil" give "O".
        if (seen.contains(letter) && !clashes.contains(letter))
            clashes += letter;
        seen += letter;
    }
    return clashes;
}

} // namespace

QString mnemonicClashes(const QMenu &menu)
{
    QStringList texts;
    // Only visible, non-separator actions of this level count; submenu entries are not scanned.
    for (const QAction *action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            texts.append(action->text());
    return clashesAmong(texts);
}

QString mnemonicClashes(const QWidget &window)
{
    QStringList texts;
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->isVisibleTo(&window))
            texts.append(button->text());
    // A label takes part only if it has a buddy, since otherwise its '&' has no control to move
    // to; isVisibleTo checks against the window, so a window that is not shown can still be
    // scanned.
    for (const QLabel *label : window.findChildren<QLabel *>())
        if (label->buddy() && label->isVisibleTo(&window))
            texts.append(label->text());
    for (const QTabBar *tabs : window.findChildren<QTabBar *>())
        if (tabs->isVisibleTo(&window))
            for (int i = 0; i < tabs->count(); ++i)
                texts.append(tabs->tabText(i));
    return clashesAmong(texts);
}

} // namespace pondra::test
