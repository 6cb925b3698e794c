#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>

// Starts pondra-scalesim (from PONDRA_BIN_DIR, else the build's bin folder) with `arguments` and
// returns the pseudo-terminal it serves, or an empty text after saying why on stderr.
inline QString startBenchSimulator(QProcess &sim, const QStringList &arguments)
{
    const QString dir = QProcessEnvironment::systemEnvironment().value(
        QStringLiteral("PONDRA_BIN_DIR"), QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    const QString program = dir + QStringLiteral("/pondra-scalesim");
    sim.start(program, arguments);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return {};
    }
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}
