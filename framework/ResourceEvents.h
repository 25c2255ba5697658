#pragma once
// The events of the resource loader's updatable mode, fired through the event component's pool (delivered in a
// later frame) with the resource component as the sender:
//
//   ResourceVerifyStartEventArgs      verification begins: Count resources of TotalLength bytes to hash
//   ResourceVerifySuccessEventArgs    ResourceName, Length: a downloaded resource is intact
//   ResourceVerifyFailureEventArgs    ResourceName, ErrorMessage: a downloaded resource is missing or damaged; it is removed
//                                     and the check that follows lists it again
//   ResourceUpdateStartEventArgs      ResourceName, DownloadUri, CompressedLength, RetryCount: a download begins (again)
//   ResourceUpdateChangedEventArgs    ResourceName, DownloadUri, CurrentLength, CompressedLength: bytes have arrived
//   ResourceUpdateSuccessEventArgs    ResourceName, DownloadUri, Length, CompressedLength: verified and in place
//   ResourceUpdateFailureEventArgs    ResourceName, DownloadUri, RetryCount, TotalRetryCount, ErrorMessage: an attempt
//                                     failed; RetryCount < TotalRetryCount means it is tried again
//
//   events->Subscribe(ResourceUpdateSuccessEventArgs::EventId, EventHandler::Bind(this, &P::OnResourceUpdateSuccess));
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/GameEventArgs.h"
#include "framework/ReferencePool.h"

namespace framework {

// Every member any of them carries; each event fills the ones it names above, the others stay 0 or empty.
template <class Derived>
class ResourceEventArgs : public GameEventArgsOf<Derived> {
public:
    // The resource's name (GameEventArgs::Name() is the event's).
    const std::string& ResourceName() const { return m_name; }
    const std::string& DownloadUri() const { return m_downloadUri; }
    int Count() const { return m_count; }
    std::int64_t TotalLength() const { return m_totalLength; }
    std::int64_t Length() const { return m_length; }
    std::int64_t CurrentLength() const { return m_currentLength; }
    std::int64_t CompressedLength() const { return m_compressedLength; }
    int RetryCount() const { return m_retryCount; }
    int TotalRetryCount() const { return m_totalRetryCount; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

    static Derived* Create() { return ReferencePool::Acquire<Derived>(); }
    Derived* SetName(std::string v) { m_name = std::move(v); return Self(); }
    Derived* SetDownloadUri(std::string v) { m_downloadUri = std::move(v); return Self(); }
    Derived* SetCount(int v) { m_count = v; return Self(); }
    Derived* SetTotalLength(std::int64_t v) { m_totalLength = v; return Self(); }
    Derived* SetLength(std::int64_t v) { m_length = v; return Self(); }
    Derived* SetCurrentLength(std::int64_t v) { m_currentLength = v; return Self(); }
    Derived* SetCompressedLength(std::int64_t v) { m_compressedLength = v; return Self(); }
    Derived* SetRetryCount(int v) { m_retryCount = v; return Self(); }
    Derived* SetTotalRetryCount(int v) { m_totalRetryCount = v; return Self(); }
    Derived* SetErrorMessage(std::string v) { m_errorMessage = std::move(v); return Self(); }

    void Clear() override { *this = ResourceEventArgs(); }
    nlohmann::json Fields() const override;

private:
    Derived* Self() { return static_cast<Derived*>(this); }
    std::string m_name;
    std::string m_downloadUri;
    int m_count = 0;
    std::int64_t m_totalLength = 0;
    std::int64_t m_length = 0;
    std::int64_t m_currentLength = 0;
    std::int64_t m_compressedLength = 0;
    int m_retryCount = 0;
    int m_totalRetryCount = 0;
    std::string m_errorMessage;
};

#define VELORA_RESOURCE_EVENT(Class)                                  \
    class Class : public ResourceEventArgs<Class> {                   \
    public:                                                           \
        static constexpr std::string_view kName = #Class;             \
    };

VELORA_RESOURCE_EVENT(ResourceVerifyStartEventArgs)
VELORA_RESOURCE_EVENT(ResourceVerifySuccessEventArgs)
VELORA_RESOURCE_EVENT(ResourceVerifyFailureEventArgs)
VELORA_RESOURCE_EVENT(ResourceUpdateStartEventArgs)
VELORA_RESOURCE_EVENT(ResourceUpdateChangedEventArgs)
VELORA_RESOURCE_EVENT(ResourceUpdateSuccessEventArgs)
VELORA_RESOURCE_EVENT(ResourceUpdateFailureEventArgs)

#undef VELORA_RESOURCE_EVENT

}  // namespace framework
