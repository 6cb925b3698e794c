#pragma once

#include <QSplashScreen>

#include <memory>

namespace pondra::gui {

// "Show Introduction Screen": the program's name and version while the data loads.
std::unique_ptr<QSplashScreen> introductionScreen();

} // namespace pondra::gui
