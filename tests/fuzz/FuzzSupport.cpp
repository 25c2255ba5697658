/*
 * Switches the engine log's console off, called from LLVMFuzzerInitialize before the first input.
 */
#include "FuzzTarget.h"

#include "engine/Log.h"

namespace fuzz {

void QuietLog() { engine::Log::SetConsole(false); }

}  // namespace fuzz
