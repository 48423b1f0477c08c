// The conversion table's resource: copied out at once, then released.
#include "transfer/conversion_resource.h"

#include "host/records.h"
#include "host/toolbox.h"

namespace lathe::transfer {

constexpr FourCC kConversionType = fourCC("CONV");
constexpr int16_t kConversionID = 15000;

void loadConversionTable(ConversionTable& table) {
    Handle h = TbGetResource(kConversionType, kConversionID);
    if (h && !*h) TbLoadResource(h);
    // Nothing allocates between the size query and the copy: *h stays put.
    if (h && *h) setFromResource(table, reinterpret_cast<const uint8_t*>(*h), TbGetHandleSize(h));
    else setIdentity(table);
    if (h) TbReleaseResource(h);
}

}  // namespace lathe::transfer
