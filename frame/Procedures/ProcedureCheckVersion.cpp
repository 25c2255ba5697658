/*
 * Sends one web request, reads the answer as a version record and decides from it where the chain
 * goes. The request's events fill m_VersionInfo and the two result flags, and OnUpdate acts on
 * them, so state changes happen outside the event handlers. A forced update never sets
 * m_CheckVersionComplete, which holds the chain here while its dialog comes back through
 * m_ShowForceUpdateAgain. Errors run through Fail, which decides whether a retry is offered.
 */
#include "frame/Procedures/ProcedureCheckVersion.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedureUpdateVersion.h"
#include "frame/Procedures/ProcedureVerifyResources.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UIExtension.h"
#include "framework/FrameworkComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"

namespace VeloraGame {

namespace {

// Falls back to the key itself when there is no localization component or no such text, so the
// dialog would show "ForceUpdate.Title" rather than an empty title.
std::string Text(const char* key) {
    framework::LocalizationComponent* localization = GameEntry::Localization();
    return localization && localization->HasRawString(key) ? localization->GetString(key) : std::string(key);
}

}  // namespace

// The names replace the placeholder in the request address, so they have to match the server's
// folder names exactly, case included.
std::optional<std::string> ProcedureCheckVersion::PlatformFolderName(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::WindowsPlayer: return "Windows";
        case engine::RuntimePlatform::OSXPlayer: return "MacOS";
        case engine::RuntimePlatform::IPhonePlayer: return "IOS";
        case engine::RuntimePlatform::Android: return "Android";
        default: return std::nullopt;
    }
}

// Clears everything the last visit left, then subscribes before sending, so even a quick answer
// finds its handlers. A retry comes through here and sends a fresh request.
void ProcedureCheckVersion::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    m_CheckVersionComplete = false;
    m_NeedUpdateVersion = false;
    m_VersionInfo.reset();
    m_ShowForceUpdateAgain = false;
    ProcedureEvents::Subscribe(framework::WebRequestSuccessEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedureCheckVersion::OnWebRequestSuccess));
    ProcedureEvents::Subscribe(framework::WebRequestFailureEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedureCheckVersion::OnWebRequestFailure));
    SendRequest();
}

void ProcedureCheckVersion::SendRequest() {
    const engine::RuntimePlatform platform = engine::Application::Platform();
    const auto folder = PlatformFolderName(platform);
    // No retry is offered for this or for a missing component below, unlike for a failed request,
    // where asking again can bring a different answer.
    if (!folder) return Fail(fmt::format("Platform '{0}' is not supported.", engine::RuntimePlatformName(platform)), false);
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    framework::WebRequestComponent* web = GameEntry::WebRequest();
    if (!builtin || !builtin->BuildInfo() || !web) return Fail("the version check needs the build record and the web request queue", false);
    // Works on a copy, so the build record keeps its placeholder. For Android, "check/{0}/version"
    // becomes "check/Android/version": the placeholder is found at 6, and the search resumes at
    // 13, behind the inserted name, so inserted text is not searched again.
    std::string url = builtin->BuildInfo()->CheckVersionUrl;
    // The address is the build's, "{0}" its one placeholder; nothing else in it is read as a format.
    for (std::size_t at = url.find("{0}"); at != std::string::npos; at = url.find("{0}", at + folder->size()))
        url.replace(at, 3, *folder);
    // The serial id tells this request from an earlier one of the same object. After a retry both
    // carry the same user data, and only the id shows which answer is current.
    m_SerialId = web->AddWebRequest(url, this);
}

// m_VersionInfo is kept, so GetVersionInfo still returns the record after leaving, until the
// procedure is entered again.
void ProcedureCheckVersion::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(framework::WebRequestSuccessEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedureCheckVersion::OnWebRequestSuccess));
    ProcedureEvents::Unsubscribe(framework::WebRequestFailureEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedureCheckVersion::OnWebRequestFailure));
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureCheckVersion::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // The flag is cleared before the dialog opens, so one press brings back one dialog. Opening it
    // here keeps the new dialog out of the click callback of the old one.
    if (m_ShowForceUpdateAgain) {
        m_ShowForceUpdateAgain = false;
        ShowForceUpdate();
    }
    if (!m_CheckVersionComplete) return;
    // m_VersionInfo can be dereferenced without a test because both flags are set only after the
    // record was read successfully.
    if (m_NeedUpdateVersion) {
        // The four values go to the owner before the change of state, so they are in place when
        // ProcedureUpdateVersion is entered.
        owner.SetData<int>("VersionListLength", m_VersionInfo->VersionListLength);
        owner.SetData<int>("VersionListHashCode", m_VersionInfo->VersionListHashCode);
        owner.SetData<int>("VersionListCompressedLength", m_VersionInfo->VersionListCompressedLength);
        owner.SetData<int>("VersionListCompressedHashCode", m_VersionInfo->VersionListCompressedHashCode);
        ChangeState<ProcedureUpdateVersion>(owner);
    } else {
        ChangeState<ProcedureVerifyResources>(owner);
    }
}

void ProcedureCheckVersion::OnWebRequestSuccess(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestSuccessEventArgs&>(e);
    // Both tests are needed: the user data rules out other senders' requests, the serial id an
    // older request of this procedure.
    if (ne.UserData() != this || ne.SerialId() != m_SerialId) return;
    try {
        // FromJson throws on an unusable answer. The assignment then does not happen,
        // m_VersionInfo stays empty as OnEnter left it, and a retry is offered.
        m_VersionInfo = VeloraPCC::VersionInfo::FromJson(ne.GetWebResponseBytes(), ne.WebRequestUri());
    } catch (const std::exception& ex) {
        return Fail(fmt::format("the version check answer from {0} is not a VersionInfo record: {1}", ne.WebRequestUri(), ex.what()), true);
    }
    // Decided before the resource loader is touched, so a forced update changes neither its update
    // prefix nor its version list state.
    if (m_VersionInfo->ForceUpdateGame) {
        engine::Log::Info("The version server asks for a new installation (latest version {0})", m_VersionInfo->LatestGameVersion);
        ShowForceUpdate();
        return;
    }
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) return Fail("the version check needs the resource loader", false);
    resource->SetUpdatePrefixUri(m_VersionInfo->UpdatePrefixUri);
    // Compares the kept list with the record's InternalResourceVersion. NeedUpdate leads to the
    // download step; any other result leads to verification.
    m_NeedUpdateVersion = resource->CheckVersionList(m_VersionInfo->InternalResourceVersion) ==
                          framework::CheckVersionListResult::NeedUpdate;
    // Set last, after the decision it releases: OnUpdate reads m_NeedUpdateVersion as soon as this
    // is true.
    m_CheckVersionComplete = true;
    engine::Log::Info("Resource version {0}: {1}", m_VersionInfo->InternalResourceVersion,
                      m_NeedUpdateVersion ? "the version list is downloaded" : "the kept version list is current");
}

// Leaves both result flags false, so without a retry the procedure simply stays current.
void ProcedureCheckVersion::OnWebRequestFailure(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestFailureEventArgs&>(e);
    if (ne.UserData() != this || ne.SerialId() != m_SerialId) return;
    Fail(fmt::format("the version check at {0} failed: {1}", ne.WebRequestUri(), ne.ErrorMessage()), true);
}

// Called from the success handler the first time and from OnUpdate after each press of the update
// button. The texts are looked up on every call.
void ProcedureCheckVersion::ShowForceUpdate() {
    DialogParams params;
    params.Mode = 2;
    params.Title = Text("ForceUpdate.Title");
    params.Message = Text("ForceUpdate.Message");
    params.ConfirmText = Text("ForceUpdate.UpdateButton");
    params.OnClickConfirm = [this](void*) {
        BuiltinDataComponent* builtin = GameEntry::BuiltinData();
        // Empty when the component, the build record or the address itself is missing. That only
        // logs a warning; the dialog still returns.
        const std::string url = builtin && builtin->BuildInfo() ? builtin->BuildInfo()->AndroidAppUrl : std::string();
        if (!url.empty()) engine::Application::OpenURL(url);
        else engine::Log::Warning("ForceUpdate: BuildInfo.AndroidAppUrl is empty; there is no store page to open");
        // The installed game cannot go on: the question stays until it is answered with quit.
        m_ShowForceUpdateAgain = true;
    };
    params.CancelText = Text("ForceUpdate.QuitButton");
    // Quitting is the one answer that does not set m_ShowForceUpdateAgain, so the dialog is not
    // opened again.
    params.OnClickCancel = [](void*) { framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Quit); };
    params.UserData = this;
    UIExtension::OpenDialog(GameEntry::UI(), params);
}

// Does nothing after the procedure was left, since m_Owner is then null and a retry would have no
// owner to enter with. Without retry an empty function is passed, which stands for no retry
// action.
void ProcedureCheckVersion::Fail(const std::string& message, bool retry) {
    if (!m_Owner) return;
    StartupProblem::Report("the version information", message,
                           retry ? StartupProblem::Reenter(this, *m_Owner) : std::function<void()>());
}

}  // namespace VeloraGame
