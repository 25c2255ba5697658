#pragma once
// Registers the online layer's types: the switch and heartbeat components with their default helpers, the network
// tips form, the packets a channel helper knows, and the application's JSON helper. Once per process.
namespace VeloraGame {

void RegisterOnlineTypes();

}  // namespace VeloraGame
