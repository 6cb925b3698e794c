#pragma once

#include <QDate>
#include <QString>

namespace pondra::reports {

// The head every printed report carries on each page.
struct ReportFrame {
    QString application;  // the application title
    QString title;        // what the report is, e.g. "Animal Distribution"
    QString scales;       // the scales the report covers (see scalesLine)
    QDate printDate;      // shown as a short date
};

// Longest scales line printed as it stands; longer ones keep only the first and last scale.
inline constexpr int MaxScalesLineLength = 82;

// The scales line from a window caption "Title - Scale A - Scale B": the leading title and the
// " - " after it are removed; a text longer than 82 characters becomes
// "From<first description> to<last description>" (see shortenScalesLine).
QString scalesLine(const QString &caption, const QString &title);

// Shortens a " - "-joined list of descriptions longer than 82 characters to
// "From" + text up to and including the blank before the first " - " + "to" + the text from the
// blank after the last " - ". Shorter texts, and texts without a separator, stay as they are.
QString shortenScalesLine(const QString &text);

} // namespace pondra::reports
