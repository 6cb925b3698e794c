/*
 * Turns serial device paths into the entries of the port list and turns a chosen entry back into
 * the "ComPort" and "ComDevice" settings. A device /dev/ttyS<k> is shown as "COM<k+1>", and any
 * other device keeps its full path. entryForDevice does that mapping for listing, for showing the
 * current settings and for reading a choice, so all three use the same form.
 */
#include "app/ComPorts.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace pondra::app::ComPorts {

namespace {

const QString BuiltInPrefix = QStringLiteral("/dev/ttyS");

// The number of a "COM%d" entry (from its fourth character on), or 0.
int comNumber(const QString &entry)
{
    if (!entry.startsWith(QStringLiteral("COM")))
        return 0;
    bool ok = false;
    const int number = entry.mid(3).toInt(&ok);
    // "COM0", "COM-2" and "COMx" all give 0, so they count as unnumbered entries.
    return ok && number > 0 ? number : 0;
}

bool isDevicePath(const QString &entry) { return entry.startsWith(QLatin1Char('/')); }

} // namespace

QString entryForDevice(const QString &device)
{
    if (device.startsWith(BuiltInPrefix)) {
        bool ok = false;
        const int index = device.mid(BuiltInPrefix.size()).toInt(&ok);
        // A suffix that is not a number, such as "/dev/ttySAC0", keeps its full path; "/dev/ttyS2"
        // becomes "COM3".
        if (ok && index >= 0)
            return QStringLiteral("COM%1").arg(index + 1);
    }
    return device;
}

QStringList entriesForDevices(const QStringList &devices)
{
    QStringList entries;
    for (const QString &device : devices) {
        // Bare names such as "ttyUSB0" get "/dev/" in front first, and an entry already in the
        // list is not added twice.
        const QString entry = entryForDevice(device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device);
        if (!entries.contains(entry))
            entries.append(entry);
    }
    // Numbered entries go first and are ordered by number, so COM2 comes before COM10; paths
    // follow in text order.
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int na = comNumber(a), nb = comNumber(b);
        if ((na > 0) != (nb > 0))
            return na > 0;
        return na > 0 ? na < nb : a < b;
    });
    return entries;
}

QStringList availableEntries()
{
    QStringList devices;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        devices.append(port.systemLocation());
    return entriesForDevices(devices);
}

QStringList withDeviceInUse(QStringList entries, const QString &comDevice)
{
    if (!comDevice.isEmpty() && !entries.contains(entryForDevice(comDevice)))
        entries.append(entryForDevice(comDevice));
    return entries;
}

QString entryForSettings(int comPort, const QString &comDevice)
{
    if (!comDevice.isEmpty())
        return entryForDevice(comDevice);
    return QStringLiteral("COM%1").arg(comPort);
}

void applyEntry(const QString &entry, int &comPort, QString &comDevice)
{
    // The choice is trimmed and a typed /dev/ttyS path is converted first, so "/dev/ttyS0" sets
    // port 1.
    const QString trimmed = entryForDevice(entry.trimmed());
    if (const int number = comNumber(trimmed)) {
        comPort = number;
        comDevice.clear();
    } else if (isDevicePath(trimmed)) {
        comDevice = trimmed;
    }
}

} // namespace pondra::app::ComPorts
