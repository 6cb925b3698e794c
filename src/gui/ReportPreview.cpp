/*
 * Builds a high-resolution letter-portrait print preview for a report, sized to fit the parent's
 * screen, and adds a toolbar action that saves the same report as a PDF. The preview repaints by
 * calling the report's print on whatever printer it hands over. Both lambdas hold the report and
 * the preview by reference, which holds up because exec blocks until the preview closes.
 */
#include "gui/ReportPreview.h"

#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "reports/Report.h"

#include <QAction>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace pondra::gui {

QSize previewSize(QSize wanted, const QRect &available)
{
    // A title bar and borders the window manager adds outside the window's own size.
    constexpr int FrameAllowance = 40;
    // Each side is shrunk separately: wanted 900x1000 on an available area of 1366x728 is bounded
    // by 1366x688 and gives 900x688.
    return wanted.boundedTo(QSize(available.width(), available.height() - FrameAllowance));
}

void previewReport(const reports::Report &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reports::letterPortrait());
    printer.setDocName(report.frame().title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(report.frame().title);
    // Without a parent the primary screen is used; with no screen at all the preview keeps its
    // unbounded 900x1000.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    preview.resize(screen ? previewSize(QSize(900, 1000), screen->availableGeometry()) : QSize(900, 1000));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { report.print(*target); });
    // The PDF action is added only when the preview has a toolbar child.
    if (QToolBar *bar = preview.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *savePdf = bar->addAction(QObject::tr("Save as PDF..."));
        QObject::connect(savePdf, &QAction::triggered, &preview, [&report, &preview] {
            const auto choice = dialogs().saveFile(&preview, QObject::tr("Save as PDF"), report.frame().title + QStringLiteral(".pdf"),
                                                   {QObject::tr("PDF Files (*.pdf)")});
            if (!choice)
                return;
            QString file = choice->fileName;
            // The extension is appended only when the chosen name lacks it; the match ignores
            // case, so "Report.PDF" is kept as typed.
            if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            try {
                report.savePdf(file);
            } catch (const Error &e) {
                dialogs().error(&preview, e.message());
            }
        });
    }
    preview.exec();
}

} // namespace pondra::gui
