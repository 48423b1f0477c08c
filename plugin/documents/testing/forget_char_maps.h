// A control for tests only, built into test programs and never into the
// plug-in: forgets the loaded character maps, as a fresh load of the library
// would, so each test finds the maps its own resource file holds.
#pragma once

namespace lathe {

void forgetCharMaps();

}  // namespace lathe
