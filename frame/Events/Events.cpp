// Trace payloads of the application's events; kept here so that the event headers stay free of the JSON
// library.
#include <nlohmann/json.hpp>

#include "frame/Events/AppChangeEventArgs.h"
#include "frame/Events/HeartbeatValidEventArgs.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/Events/PaymentEndEventArgs.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "frame/Events/ShowSplashAdFinishedEventArgs.h"

namespace VeloraGame {

// The outer braces hold key and value pairs, which nlohmann::json turns into an object: a finished
// advert gives {"IsFinished": true}.
nlohmann::json ShowSplashAdFinishedEventArgs::Fields() const { return {{"IsFinished", IsFinished()}}; }

// This key starts in lower case, like the public member it reports, unlike the keys of the other
// events here.
nlohmann::json AppChangeEventArgs::Fields() const { return {{"isShow", isShow}}; }

nlohmann::json HeartbeatValidEventArgs::Fields() const { return {{"Valid", Valid()}}; }

// Two pairs make one object with both keys, so the trace shows the result beside its product.
nlohmann::json PaymentEndEventArgs::Fields() const { return {{"IsSuccess", IsSuccess()}, {"PayId", PayId()}}; }

nlohmann::json PrivacyEventArgs::Fields() const { return {{"IsAgree", IsAgree()}}; }

nlohmann::json RewardedVideoAdEventArgs::Fields() const { return {{"IsSuccess", IsSuccess()}, {"Args", Args()}}; }

nlohmann::json LoginCompleteEventArgs::Fields() const { return {{"Success", Success()}}; }

}  // namespace VeloraGame
