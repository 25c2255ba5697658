#pragma once
// Registers the online layer's types: the switch and heartbeat components with their default helpers, the network
// tips form, and the application's JSON helper.
namespace VeloraGame {

void RegisterOnlineTypes();

}  // namespace VeloraGame
