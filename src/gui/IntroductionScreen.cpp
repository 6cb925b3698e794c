/*
 * Paints a 420 by 220 splash picture with the application name, the About box's version line and a
 * loading line. It returns a splash screen built from that picture. The caller decides when to
 * show and finish it.
 */
#include "gui/IntroductionScreen.h"

#include "gui/AboutDialog.h"

#include <QApplication>
#include <QPainter>

namespace pondra::gui {

std::unique_ptr<QSplashScreen> introductionScreen()
{
    QPixmap picture(420, 220);
    picture.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter painter(&picture);
    painter.setPen(QColor(0x3a, 0x5a, 0x2a));
    // adjusted(0, 0, -1, -1) keeps the right and bottom border lines inside the pixmap.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    QFont title = painter.font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 40, 420, 70), Qt::AlignCenter, QApplication::applicationName());
    QFont line = painter.font();
    line.setPointSize(10);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(QRect(0, 120, 420, 30), Qt::AlignCenter, AboutDialog::versionText());
    // The text is translated under the "IntroductionScreen" context, since this function has no
    // class of its own for tr.
    painter.drawText(QRect(0, 160, 420, 30), Qt::AlignCenter, QApplication::translate("IntroductionScreen", "Loading the farm's data..."));
    // The painter is ended before the pixmap is handed to QSplashScreen.
    painter.end();
    auto screen = std::make_unique<QSplashScreen>(picture);
    screen->setObjectName(QStringLiteral("IntroductionScreen"));
    return screen;
}

} // namespace pondra::gui
