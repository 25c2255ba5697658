#pragma once
// The exchanges the game has with its switch server and region service, served by the developer server:
//
//   game info    GET  /dfs/id=GAME_ID        the ServerRsp envelope {"code", "msg", "data"}, "data" the game-info
//                                            record's JSON text scrambled with the game's key (online/XORUtil);
//                                            404 with an envelope without "data" for an id it has no record for
//   region       GET  /region                the configured region answer
//   user report  POST /gameOpNormal          a JSON body {"opCode": number, "data": object} sent as
//                                            application/json; {"code": 0, "msg": "ok"}; 415 for another content
//                                            type, 400 for another body
//   heartbeat    GET  /custom/infoEn?info=N  {"code": 0, "msg": "ok"}; 400 without "info"
//   verify       GET  /custom/verify         {"code": 0, "msg": "ok"}
#include "app/devserver/DevServer.h"
#include "app/devserver/DevServerConfig.h"

namespace velora::devserver {

// The answers come from config, which must outlive the server; server.BaseUrl() replaces "{base}" in them, so
// bind first or the replacement is empty.
void AddSwitchEndpoints(DevServer& server, const DevServerConfig& config);

// The envelope for a record text: {"code": 0, "msg": "ok", "data": the text scrambled}. Throws ConfigError when
// no scrambling key is configured.
std::string ScrambledEnvelope(const std::string& recordText);

}  // namespace velora::devserver
