// Loading the conversion table of a transfer set from the host's resources.
#pragma once
#include "transfer/conversion_table.h"

namespace lathe::transfer {

// The table from resource "CONV" 15000, looked for through the resource
// chain, when it is exactly 256 bytes long; the identity table otherwise.
// The resource is released again: no Handle of it is kept.
void loadConversionTable(ConversionTable& table);

}  // namespace lathe::transfer
