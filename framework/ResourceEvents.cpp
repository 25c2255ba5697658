// The trace payloads of the updatable mode's events: only the members that are set.
#include "framework/ResourceEvents.h"

#include <nlohmann/json.hpp>

namespace framework {

// Zero and an empty string count as unset, so a first attempt with retry count 0 has no RetryCount
// key, while a second attempt gives RetryCount 1.
template <class Derived>
nlohmann::json ResourceEventArgs<Derived>::Fields() const {
    // An explicit object, so an event with no member set gives {} and not null.
    nlohmann::json f = nlohmann::json::object();
    if (!m_name.empty()) f["Name"] = m_name;
    if (!m_downloadUri.empty()) f["DownloadUri"] = m_downloadUri;
    if (m_count) f["Count"] = m_count;
    if (m_totalLength) f["TotalLength"] = m_totalLength;
    if (m_length) f["Length"] = m_length;
    if (m_currentLength) f["CurrentLength"] = m_currentLength;
    if (m_compressedLength) f["CompressedLength"] = m_compressedLength;
    if (m_retryCount) f["RetryCount"] = m_retryCount;
    if (m_totalRetryCount) f["TotalRetryCount"] = m_totalRetryCount;
    if (!m_errorMessage.empty()) f["ErrorMessage"] = m_errorMessage;
    return f;
}

// The header only declares Fields, whose body is here, so each event class needs its own
// instantiation. A new event without a line here fails to link.
template class ResourceEventArgs<ResourceVerifyStartEventArgs>;
template class ResourceEventArgs<ResourceVerifySuccessEventArgs>;
template class ResourceEventArgs<ResourceVerifyFailureEventArgs>;
template class ResourceEventArgs<ResourceUpdateStartEventArgs>;
template class ResourceEventArgs<ResourceUpdateChangedEventArgs>;
template class ResourceEventArgs<ResourceUpdateSuccessEventArgs>;
template class ResourceEventArgs<ResourceUpdateFailureEventArgs>;

}  // namespace framework
