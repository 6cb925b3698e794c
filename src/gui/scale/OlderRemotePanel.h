#pragma once

#include "comms/ScaleHandle.h"

#include <QDialog>

class QLabel;

namespace pondra::gui {

class FunctionKeys;
class ScaleExchange;
class ValueEntry;

// The 18-key remote panel the test tool opens for its address: each key reads its function,
// or writes the display's value when "New Value" is ticked.
class OlderRemotePanel : public QDialog {
    Q_OBJECT
public:
    OlderRemotePanel(const ScaleHandle &scale, QWidget *parent);
    void pressKey(int function);
    ValueEntry &entry() const { return *m_entry; }
    FunctionKeys &keys() const { return *m_keys; }

private:
    void readStatus();

    ScaleHandle m_scale;
    bool m_static = true;
    ScaleExchange *m_exchange;
    ValueEntry *m_entry;
    FunctionKeys *m_keys;
    QLabel *m_status[4];
};

} // namespace pondra::gui
