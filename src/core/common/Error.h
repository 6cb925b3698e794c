#pragma once

#include <QString>

#include <stdexcept>

namespace pondra {

// The program's error: carries a message a farmer can act on (it names the file, scale or table).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace pondra
