/*
 * Allocates a packet's extension only when asked with create; otherwise a missing one comes back
 * as null.
 */
#include "online/Network/PacketBase.h"

namespace VeloraGame {

std::string* PacketBase::Extension(bool create) {
    if (!m_extension && create) m_extension = std::make_unique<std::string>();
    return m_extension.get();
}

}  // namespace VeloraGame
