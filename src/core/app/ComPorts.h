#pragma once

#include <QString>
#include <QStringList>

namespace pondra::app {

// The serial port list of the Options dialog. The "ComPort" setting keeps the form "COM%d":
// port n is the built-in serial device /dev/ttyS(n-1) (serialDeviceForPort), so COM1 is
// /dev/ttyS0. A device without such a number (a USB adapter /dev/ttyUSB0, a pseudo-terminal
// /dev/pts/3) is listed and kept by its full path in the setting "ComDevice", which takes
// precedence over "ComPort" when it is not empty.
namespace ComPorts {

// "COM%d" for a built-in device /dev/ttyS<k> (k+1), otherwise the device path itself.
QString entryForDevice(const QString &device);

// The list entries for these devices: the numbered ports first in number order, then the other
// devices in name order.
QStringList entriesForDevices(const QStringList &devices);

// The serial devices present now, as list entries.
QStringList availableEntries();

// The entries with the device in use ("ComDevice") added when the system does not list it (a
// pseudo-terminal, an adapter unplugged for now), so the list shows what the program talks to.
QStringList withDeviceInUse(QStringList entries, const QString &comDevice);

// The list entry that shows the current settings.
QString entryForSettings(int comPort, const QString &comDevice);

// Takes the user's choice of entry into the settings. "COM%d" sets the port number and clears the
// device; a device path sets the device and keeps the number; any other text changes nothing.
void applyEntry(const QString &entry, int &comPort, QString &comDevice);

} // namespace ComPorts
} // namespace pondra::app
