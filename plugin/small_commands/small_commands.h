// Small host commands: resource file choice, double-click test, Handle
// exchange with the host, long exchange, the host flag and two reserved commands.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

void SetResourceFile(int32_t reference);
int32_t IsDoubleClick(int32_t key1, int32_t key2);
int32_t GetHostHandle(int16_t number, uint32_t* variable);
int32_t PutHostHandle(int16_t number, uint32_t handle);
void ExchangeLongs(int32_t* a, int32_t* b);
int32_t GetHostFlag();
void SetHostFlag(int32_t on);
int32_t Reserved79();
int32_t Reserved84();

}  // namespace lathe
