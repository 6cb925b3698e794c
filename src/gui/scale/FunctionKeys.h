#pragma once

#include "comms/RemoteFunctions.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace pondra::gui {

// A page of remote-panel keys: each key shows its function number, the function's name beside
// it, and the value last read from the scale.
class FunctionKeys : public QWidget {
    Q_OBJECT
public:
    // `pressed` gets the function number of the key pressed.
    FunctionKeys(const QList<RemoteFunctions::Row> &rows, const QList<const char *> &columns,
                 std::function<void(int)> pressed, QWidget *parent = nullptr);

    QPushButton *key(int function) const;
    void showValue(int function, const QString &text);
    QString shownValue(int function) const;
    // Shows or hides a function's key, name and value.
    void setFunctionVisible(int function, bool visible);
    // New labels for the same keys (an older scale's other mode).
    void relabel(const QList<RemoteFunctions::Row> &rows);

private:
    QHash<int, QPushButton *> m_keys;
    QHash<int, QList<QLabel *>> m_values;
    QList<QLabel *> m_names;
    QHash<int, QLabel *> m_nameOf;
};

} // namespace pondra::gui
