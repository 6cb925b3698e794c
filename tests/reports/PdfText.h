#pragma once

// Reading back the PDFs the reports write, with poppler's command-line tools.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pondra::test {

inline QString runPoppler(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page; pages are separated by form feeds.
inline QString pdfText(const QString &pdf)
{
    return runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The number of images the PDF holds; -1 when it cannot be read.
inline int pdfImageCount(const QString &pdf)
{
    const QString list = runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (list.startsWith(QLatin1Char('<')))
        return -1;
    return int(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;  // two heading lines
}

inline QStringList pdfPages(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace pondra::test
