#include "reports/ReportFrame.h"

namespace pondra::reports {

namespace {
const QString Separator = QStringLiteral(" - ");
}

QString scalesLine(const QString &caption, const QString &title)
{
    QString text = caption;
    if (!title.isEmpty() && text.startsWith(title)) {
        text.remove(0, title.size());
        if (text.startsWith(Separator))
            text.remove(0, Separator.size());
    }
    return shortenScalesLine(text);
}

QString shortenScalesLine(const QString &text)
{
    if (text.size() <= MaxScalesLineLength)
        return text;
    const qsizetype first = text.indexOf(Separator);
    const qsizetype last = text.lastIndexOf(Separator);
    if (first < 0)
        return text;
    // The blank before the first separator stays with the first name, the one after the last
    // separator with the last name.
    return QStringLiteral("From") + text.left(first + 1) + QStringLiteral("to") + text.mid(last + 2);
}

} // namespace pondra::reports
