#pragma once

#include "comms/Commands.h"
#include "comms/Retry.h"

#include <type_traits>

namespace pondra {

// One scale on the open link: what the remote panel, the protocol test tool and the property
// windows hand to the command set, without knowing how the connection was made. A small value;
// it must not outlive the link it was taken from.
class ScaleHandle {
public:
    ScaleHandle(TSorvikComms &link, quint8 address, int versionNum = 0)
        : m_link(&link), m_address(address), m_versionNum(versionNum)
    {
    }

    TSorvikComms &link() const { return *m_link; }
    quint8 address() const { return m_address; }
    int versionNum() const { return m_versionNum; }

    // Runs one operation of the command set on this scale, once: `scale.run(GetFixedWeight)`.
    template <class R, class... Args>
    R run(R (*command)(TSorvikComms &, quint8, Args...), std::type_identity_t<Args>... args) const
    {
        return command(*m_link, m_address, std::forward<Args>(args)...);
    }
    // The same, tried up to CommsAttempts times; the last failure is thrown on.
    template <class R, class... Args>
    R retried(R (*command)(TSorvikComms &, quint8, Args...), std::type_identity_t<Args>... args) const
    {
        return Retried([&]() -> R { return command(*m_link, m_address, args...); });
    }

private:
    TSorvikComms *m_link;
    quint8 m_address;
    int m_versionNum;
};

} // namespace pondra
