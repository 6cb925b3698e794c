#include "gui/ReportPreview.h"

#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "reports/Report.h"

#include <QAction>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace pondra::gui {

void previewReport(const reports::Report &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reports::letterPortrait());
    printer.setDocName(report.frame().title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(report.frame().title);
    preview.resize(900, 1000);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { report.print(*target); });
    if (QToolBar *bar = preview.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *savePdf = bar->addAction(QObject::tr("Save as PDF..."));
        QObject::connect(savePdf, &QAction::triggered, &preview, [&report, &preview] {
            const auto choice = dialogs().saveFile(&preview, QObject::tr("Save as PDF"), report.frame().title + QStringLiteral(".pdf"),
                                                   {QObject::tr("PDF Files (*.pdf)")});
            if (!choice)
                return;
            QString file = choice->fileName;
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
