#pragma once

class QWidget;

namespace pondra::reports {
class Report;
}

namespace pondra::gui {

// Shows a report in the print preview, from which the user prints it or saves it as a PDF.
void previewReport(const reports::Report &report, QWidget *parent);

} // namespace pondra::gui
