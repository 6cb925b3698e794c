#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QSettings;

namespace pondra {

// The saved position, size and control states of one window, kept in the settings group named
// after the window. Each control's value is named after the control. Widget-free: the window
// adapter reads and writes its controls through these calls.
class WindowStateStore {
public:
    // Each part of the geometry only when it was saved.
    struct Geometry {
        std::optional<int> Top, Left, Height, Width;
    };

    WindowStateStore(QSettings &settings, const QString &windowName);

    Geometry geometry() const;
    void setGeometry(int top, int left, int height, int width);

    // Check box: its checked state, or nothing (left as designed) when none was saved.
    std::optional<bool> checked(const QString &control) const;
    void setChecked(const QString &control, bool checked);

    // Combo box and radio group: the item index, or nothing when none was saved (the control
    // keeps its designed item; one designed without a choice takes item 0).
    std::optional<int> itemIndex(const QString &control) const;
    void setItemIndex(const QString &control, int index);

    // Page control: the active page, or nothing (left as designed) when none was saved.
    std::optional<int> pageIndex(const QString &control) const;
    void setPageIndex(const QString &control, int index);

    // Date picker: the saved date; today when none was saved or it cannot be read.
    QDate date(const QString &control) const;
    void setDate(const QString &control, QDate date);

    // Numeric fields: nothing (left as designed) when no value was saved, 0 when the saved
    // value cannot be read.
    std::optional<double> floatValue(const QString &control) const;
    void setFloatValue(const QString &control, double value);
    std::optional<int> integerValue(const QString &control) const;
    void setIntegerValue(const QString &control, int value);

private:
    QString key(const QString &name) const;
    std::optional<int> storedInteger(const QString &name) const;

    QSettings &m_settings;
    QString m_window;
};

} // namespace pondra
