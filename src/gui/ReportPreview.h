#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace pondra::reports {
class Report;
}

namespace pondra::gui {

// Shows a report in the print preview, from which the user prints it or saves it as a PDF.
void previewReport(const reports::Report &report, QWidget *parent);

// The preview's size: `wanted`, shrunk to fit the screen's `available` area with room for the
// window's frame, so its buttons are never below the screen's edge.
QSize previewSize(QSize wanted, const QRect &available);

} // namespace pondra::gui
