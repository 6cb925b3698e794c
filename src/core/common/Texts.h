#pragma once

#include <QCoreApplication>
#include <QString>

namespace pondra {

// The one translation context of the core's user texts (chart and axis titles, status texts,
// messages). A text taken as data into a file of fixed form is never passed through it.
inline constexpr char TextContext[] = "pondra";

// A user text in the chosen language; without an installed catalogue (pondra-cli) the English
// source itself. Mark texts kept in tables with QT_TRANSLATE_NOOP("pondra", ...) and pass them here.
inline QString tr(const char *sourceText)
{
    return QCoreApplication::translate(TextContext, sourceText);
}

} // namespace pondra
